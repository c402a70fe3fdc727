#include "lrc.h"

#include <QRegularExpression>

#include <algorithm>

namespace melvane {

namespace {

// [m:ss], [mm:ss.f], [mm:ss.ff], [mm:ss.fff], and the hours form [h:mm:ss.ff].
const QRegularExpression &stampPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\[(\\d{1,3}):(\\d{2})(?::(\\d{2}))?(?:[.:](\\d{1,3}))?\\]"));
    return pattern;
}

const QRegularExpression &tagPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\[([A-Za-z#]+):(.*)\\]\\s*$"));
    return pattern;
}

// The time a stamp names, or -1 when its fields are out of range.
qint64 timeOf(const QRegularExpressionMatch &match)
{
    const bool hours = match.capturedLength(3) > 0;
    const qint64 first = match.captured(1).toLongLong();
    const qint64 second = match.captured(2).toLongLong();
    const qint64 third = hours ? match.captured(3).toLongLong() : 0;
    const QString fraction = match.captured(4);
    const qint64 fractionMs = fraction.isEmpty()
                                  ? 0
                                  : fraction.toLongLong() * (fraction.size() == 1   ? 100
                                                             : fraction.size() == 2 ? 10
                                                                                    : 1);
    if (hours) {
        if (second >= 60 || third >= 60)
            return -1;
        return ((first * 60 + second) * 60 + third) * 1000 + fractionMs;
    }
    if (second >= 60)
        return -1;
    return (first * 60 + second) * 1000 + fractionMs;
}

} // namespace

QString LrcDocument::tag(const QString &name) const
{
    for (const auto &[key, value] : tags) {
        if (key == name)
            return value;
    }
    return {};
}

namespace lrc {

LrcDocument parse(QStringView text)
{
    LrcDocument document;
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    for (const QString &raw : text.toString().split(lineEnd)) {
        QStringView rest = raw;
        QList<qint64> times;
        for (;;) {
            const QRegularExpressionMatch match = stampPattern().match(rest);
            if (!match.hasMatch())
                break;
            const qint64 ms = timeOf(match);
            if (ms < 0)
                break;
            times.append(ms);
            rest = rest.mid(match.capturedLength());
        }
        if (!times.isEmpty()) {
            const QString lineText = rest.trimmed().toString();
            for (qint64 ms : times)
                document.lines.append({ms, lineText});
            continue;
        }
        if (const QRegularExpressionMatch tag = tagPattern().match(raw); tag.hasMatch()) {
            const QString key = tag.captured(1).toLower();
            const QString value = tag.captured(2).trimmed();
            if (key == QLatin1String("offset")) {
                bool ok = false;
                const qint64 offset = value.toLongLong(&ok);
                if (ok) {
                    document.offsetMs = offset;
                    continue;
                }
            } else {
                document.tags.append({key, value});
                continue;
            }
        }
        if (!raw.trimmed().isEmpty())
            document.untimed.append(raw.trimmed());
    }
    std::stable_sort(document.lines.begin(), document.lines.end(),
                     [](const LrcLine &a, const LrcLine &b) { return a.ms < b.ms; });
    return document;
}

int currentLine(const LrcDocument &document, qint64 positionMs)
{
    // A line at time t shows at t - offset.
    const qint64 shifted = positionMs + document.offsetMs;
    const auto after =
        std::upper_bound(document.lines.begin(), document.lines.end(), shifted,
                         [](qint64 at, const LrcLine &line) { return at < line.ms; });
    return int(after - document.lines.begin()) - 1;
}

QString stamp(qint64 ms)
{
    ms = std::max<qint64>(ms, 0);
    return QStringLiteral("[%1:%2.%3]")
        .arg(ms / 60000, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 10 % 100, 2, 10, QLatin1Char('0'));
}

QByteArray write(const Header &header, const LrcDocument &document)
{
    QString text;
    auto tag = [&text](const char *name, const QString &value) {
        if (!value.isEmpty())
            text += u'[' + QLatin1String(name) + u':' + value + QStringLiteral("]\n");
    };
    tag("ar", header.artist);
    tag("ti", header.title);
    tag("al", header.album);
    if (header.seconds > 0)
        tag("length", QStringLiteral("%1:%2")
                          .arg(header.seconds / 60, 2, 10, QLatin1Char('0'))
                          .arg(header.seconds % 60, 2, 10, QLatin1Char('0')));
    if (header.offsetMs != 0)
        tag("offset", (header.offsetMs > 0 ? QStringLiteral("+") : QString()) +
                          QString::number(header.offsetMs));
    for (const LrcLine &line : document.lines)
        text += stamp(line.ms) + line.text + u'\n';
    for (const QString &line : document.untimed)
        text += line + u'\n';
    return text.toUtf8();
}

QByteArray writeSynced(QStringView synced, Header header)
{
    const LrcDocument document = parse(synced);
    header.offsetMs = document.offsetMs;
    return write(header, document);
}

QString withOffset(QStringView text, qint64 offsetMs)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    static const QRegularExpression offsetLine(QStringLiteral("^\\s*\\[offset:[^\\]]*\\]\\s*$"),
                                               QRegularExpression::CaseInsensitiveOption);
    QStringList kept;
    if (offsetMs != 0)
        kept.append(QStringLiteral("[offset:%1%2]")
                        .arg(offsetMs > 0 ? QStringLiteral("+") : QString())
                        .arg(offsetMs));
    for (const QString &line : text.toString().split(lineEnd)) {
        if (!offsetLine.match(line).hasMatch())
            kept.append(line);
    }
    return kept.join(u'\n');
}

QString offsetLabel(qint64 offsetMs)
{
    const QString sign =
        offsetMs > 0 ? QStringLiteral("+") : (offsetMs < 0 ? QStringLiteral("-") : QString());
    const qint64 tenths = std::abs(offsetMs) / 100;
    return QStringLiteral("Offset %1%2.%3 s").arg(sign).arg(tenths / 10).arg(tenths % 10);
}

} // namespace lrc
} // namespace melvane
