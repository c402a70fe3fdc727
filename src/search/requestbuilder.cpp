#include "requestbuilder.h"

#include "model/siterules.h"
#include "platform/codec1252.h"

#include <span>

namespace melvane {

namespace {

QString text(std::u16string_view view)
{
    return QString::fromUtf16(view.data(), qsizetype(view.size()));
}

QString apply(QString value, std::span<const NameStep> steps)
{
    for (const NameStep &step : steps) {
        switch (step.kind) {
        case NameStep::LowerCase:
            value = value.toLower();
            break;
        case NameStep::RemoveDigits:
            value.removeIf([](QChar c) { return c >= u'0' && c <= u'9'; });
            break;
        case NameStep::Replace:
            value.replace(text(step.from), text(step.to));
            break;
        case NameStep::Percent: {
            const QString from = text(step.from);
            value.replace(from, percentCode(from.front()));
            break;
        }
        }
    }
    return value;
}

void replaceFirst(QString &path, const QString &placeholder, const QString &value)
{
    const qsizetype at = path.indexOf(placeholder);
    if (at >= 0)
        path.replace(at, placeholder.size(), value);
}

} // namespace

QString percentCode(QChar c)
{
    const auto byte = static_cast<unsigned char>(codec1252::byteOf(c.unicode()));
    return QLatin1Char('%') + QString::number(byte, 16).toUpper();
}

QString buildRequestPath(const SiteRule &rule, const QString &artist, const QString &song)
{
    const QString pattern = text(rule.pathTemplate);
    QString path = pattern;
    replaceFirst(path, QStringLiteral("FIRST"), artist.left(1).toLower());
    replaceFirst(path, QStringLiteral("ARTIST"), apply(artist, rule.artistSteps));
    // The listing names the song alone, as THESONG. Which one a site has is the template's to
    // say: an artist holding "THESONG" has just been put into the path.
    const QString songPlaceholder = pattern.contains(QStringLiteral("THESONG"))
                                        ? QStringLiteral("THESONG")
                                        : QStringLiteral("SONG");
    replaceFirst(path, songPlaceholder, apply(song, rule.songSteps));

    // A control character in a name (a player title can carry one) would split the request.
    path.removeIf([](QChar c) { return c.unicode() < 32; });
    return path;
}

QString buildRequest(const QString &path, const QString &userAgent, const QString &host)
{
    static const QString kLineEnd = QStringLiteral("\r\n");
    return QStringLiteral("GET ") + path + QStringLiteral(" HTTP/1.0") + kLineEnd +
           QStringLiteral("Accept: text/html, text/plain") + kLineEnd +
           QStringLiteral("Accept-Encoding: text/html, text/plain") + kLineEnd +
           QStringLiteral("Accept-Language: en") + kLineEnd + QStringLiteral("User-Agent: ") +
           userAgent + kLineEnd + QStringLiteral("Host: ") + host + kLineEnd +
           QStringLiteral("Connection: Close") + kLineEnd + kLineEnd;
}

} // namespace melvane
