#include "sourcetable.h"

namespace melvane {

namespace {

constexpr std::array<const char *, kSourceCount> kPathTemplates = {
    "/Lyrics/FIRST/ARTIST/SONG.html",
    "/lyrics/ARTIST/SONG.html",
    "/FIRST/ARTISTlyrics/SONGlyrics.html",
    "/cgi-exe/am.cgi?s=THESONG&l=song&a=search&p=1",
    "/FIRST/ARTIST/SONG.html",
    "/api/get",
};

constexpr std::array<const char *, kSourceCount> kEnableBoxes = {"Check1", "Check2", "Check3",
                                                                 "Check4", "Check7", "Check9"};

} // namespace

SourceTable::SourceTable(const DeploymentConfig &config)
{
    for (int i = 0; i < kSourceCount; ++i) {
        SourceRow &row = m_rows[i];
        row.index = i;
        row.kind = kSourceKinds[i];
        row.enableBox = QString::fromLatin1(kEnableBoxes[i]);
        row.pathTemplate = pathTemplate(i);
        row.address = config.sources[i].address;
        row.label = config.sources[i].label;
        if (row.kind == SourceKind::Api) {
            row.apiBase = config.lrclibBase;
            row.apiUserAgent = QStringLiteral("Melvane/%1 (%2)")
                                   .arg(QStringLiteral(MELVANE_VERSION), config.homepage);
            row.available = config.lrclibEnabled;
        }
    }
}

int SourceTable::indexOfLabel(const QString &label) const
{
    for (const SourceRow &row : m_rows) {
        if (row.label == label)
            return row.index;
    }
    return -1;
}

QString SourceTable::pathTemplate(int index)
{
    return QString::fromLatin1(kPathTemplates.at(index));
}

} // namespace melvane
