#include "sourcetable.h"

namespace melvane {

namespace {

constexpr std::array<const char *, kSourceCount> kPathTemplates = {
    "/Lyrics/FIRST/ARTIST/SONG.html",
    "/lyrics/ARTIST/SONG.html",
    "/FIRST/ARTISTlyrics/SONGlyrics.html",
    "/cgi-exe/am.cgi?s=THESONG&l=song&a=search&p=1",
    "/FIRST/ARTIST/SONG.html",
};

constexpr std::array<const char *, kSourceCount> kEnableBoxes = {"Check1", "Check2", "Check3",
                                                                 "Check4", "Check7"};

} // namespace

SourceTable::SourceTable(const DeploymentConfig &config)
{
    for (int i = 0; i < kSourceCount; ++i) {
        m_rows[i] = {i, kSourceKinds[i], QString::fromLatin1(kEnableBoxes[i]), pathTemplate(i),
                     config.sources[i].address, config.sources[i].label};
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
