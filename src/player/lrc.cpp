#include "lrc.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace melvane {

namespace {

// The longest time a stamp can name: [999:59:59.99].
constexpr qint64 kLastStampMs = ((999LL * 60 + 59) * 60 + 59) * 1000 + 990;
constexpr qint64 kMinutesFormLimitMs = 1000LL * 60 * 1000;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// How many ASCII digits begin at text[at], counted up to most + 1 so that a longer run shows.
int digitsAt(QStringView text, qsizetype at, int most)
{
    int count = 0;
    while (at + count < text.size() && count <= most && isDigit(text[at + count]))
        ++count;
    return count;
}

qint64 number(QStringView digits)
{
    qint64 value = 0;
    for (const QChar c : digits)
        value = value * 10 + (c.unicode() - u'0');
    return value;
}

QChar at(QStringView text, qsizetype i)
{
    return i < text.size() ? text[i] : QChar();
}

// The fraction ".f", ".ff", ".fff" (or with ":") and the "]" after it, from text[i]: its length
// and milliseconds, or 0 when there is none.
qsizetype fractionAt(QStringView text, qsizetype i, qint64 *ms)
{
    if (at(text, i) != u'.' && at(text, i) != u':')
        return 0;
    const int count = digitsAt(text, i + 1, 3);
    if (count < 1 || count > 3 || at(text, i + 1 + count) != u']')
        return 0;
    static constexpr qint64 kScale[] = {0, 100, 10, 1};
    *ms = number(text.sliced(i + 1, count)) * kScale[count];
    return 1 + count + 1;
}

// A stamp at the start of text: [m:ss], [mm:ss.f], [mm:ss.ff], [mm:ss.fff] and the hours form
// [h:mm:ss.ff], one to three digits before the first colon. Its length and time; 0 when no
// stamp begins there, -1 for the time when its fields are out of range. Each character is
// looked at once, so a line of stamps is read in time linear in its length.
qsizetype readStamp(QStringView text, qint64 *ms)
{
    if (at(text, 0) != u'[')
        return 0;
    const int firstDigits = digitsAt(text, 1, 3);
    if (firstDigits < 1 || firstDigits > 3 || at(text, 1 + firstDigits) != u':')
        return 0;
    const qint64 first = number(text.sliced(1, firstDigits));
    qsizetype i = 2 + firstDigits;
    if (digitsAt(text, i, 2) != 2)
        return 0;
    const qint64 second = number(text.sliced(i, 2));
    i += 2;
    qint64 fraction = 0;
    if (at(text, i) == u':' && digitsAt(text, i + 1, 2) == 2) {
        const qint64 third = number(text.sliced(i + 1, 2));
        const qsizetype j = i + 3;
        qsizetype length = 0;
        if (at(text, j) == u']')
            length = j + 1;
        else if (const qsizetype tail = fractionAt(text, j, &fraction))
            length = j + tail;
        if (length > 0) {
            *ms = second >= 60 || third >= 60
                      ? -1
                      : ((first * 60 + second) * 60 + third) * 1000 + fraction;
            return length;
        }
        fraction = 0;
    }
    qsizetype length = 0;
    if (at(text, i) == u']')
        length = i + 1;
    else if (const qsizetype tail = fractionAt(text, i, &fraction))
        length = i + tail;
    if (length == 0)
        return 0;
    *ms = second >= 60 ? -1 : (first * 60 + second) * 1000 + fraction;
    return length;
}

// A tag line, "[key:value]" with letters or "#" for the key and blanks allowed after it.
bool readTag(QStringView line, QString *key, QString *value)
{
    if (at(line, 0) != u'[')
        return false;
    qsizetype i = 1;
    while (i < line.size() && ((line[i] >= u'a' && line[i] <= u'z') ||
                               (line[i] >= u'A' && line[i] <= u'Z') || line[i] == u'#'))
        ++i;
    if (i == 1 || at(line, i) != u':')
        return false;
    qsizetype end = line.size();
    while (end > i && line[end - 1].isSpace())
        --end;
    if (end <= i + 1 || line[end - 1] != u']')
        return false;
    *key = line.sliced(1, i - 1).toString().toLower();
    *value = line.sliced(i + 1, end - 1 - (i + 1)).trimmed().toString();
    return true;
}

// "+250", "-1500", "7": an offset, clamped when its digits say more than a number holds; no
// value when it is not a whole number.
std::optional<qint64> offsetValue(QStringView value)
{
    qsizetype i = 0;
    const bool negative = at(value, 0) == u'-';
    if (negative || at(value, 0) == u'+')
        ++i;
    if (i == value.size())
        return std::nullopt;
    qint64 magnitude = 0;
    for (; i < value.size(); ++i) {
        if (!isDigit(value[i]))
            return std::nullopt;
        // Past the clamp the digits need not be counted on.
        magnitude = std::min(magnitude * 10 + (value[i].unicode() - u'0'), lrc::kMaxOffsetMs + 1);
    }
    return lrc::clampedOffset(negative ? -magnitude : magnitude);
}

// Header values stay within their tag: no line break, control character or "]".
QString headerValue(const QString &value)
{
    QString kept;
    kept.reserve(value.size());
    for (const QChar c : value) {
        const QChar::Category category = c.category();
        if (c == u']' || category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            continue;
        kept += c;
    }
    return kept.trimmed();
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

qint64 clampedOffset(qint64 offsetMs)
{
    return std::clamp(offsetMs, -kMaxOffsetMs, kMaxOffsetMs);
}

LrcDocument parse(QStringView text)
{
    LrcDocument document;
    qsizetype kept = 0;
    qsizetype start = 0;
    while (start <= text.size() && kept < kMaxLines) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        const QStringView raw = text.sliced(start, end - start);
        start =
            end + (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n' ? 2 : 1);

        QStringView rest = raw;
        int stamps = 0;
        QList<qint64> times;
        for (;;) {
            qint64 ms = 0;
            const qsizetype length = readStamp(rest, &ms);
            if (length == 0 || ms < 0)
                break;
            // Stamps past the cap are passed over: the words after them are still the line's.
            if (++stamps <= kMaxStampsPerLine)
                times.append(ms);
            rest = rest.sliced(length);
        }
        if (!times.isEmpty()) {
            const QString lineText = rest.trimmed().toString();
            for (qint64 ms : std::as_const(times)) {
                if (kept++ == kMaxLines)
                    break;
                document.lines.append({ms, lineText});
            }
            continue;
        }
        QString key;
        QString value;
        if (readTag(raw, &key, &value)) {
            if (key != QLatin1String("offset")) {
                document.tags.append({key, value});
                continue;
            }
            if (const std::optional<qint64> offset = offsetValue(value)) {
                document.offsetMs = *offset;
                continue;
            }
        }
        if (const QStringView trimmed = raw.trimmed(); !trimmed.isEmpty()) {
            document.untimed.append(trimmed.toString());
            ++kept;
        }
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
    ms = std::clamp<qint64>(ms, 0, kLastStampMs);
    const QLatin1Char zero('0');
    if (ms >= kMinutesFormLimitMs)
        return QStringLiteral("[%1:%2:%3.%4]")
            .arg(ms / 3600000)
            .arg(ms / 60000 % 60, 2, 10, zero)
            .arg(ms / 1000 % 60, 2, 10, zero)
            .arg(ms / 10 % 100, 2, 10, zero);
    return QStringLiteral("[%1:%2.%3]")
        .arg(ms / 60000, 2, 10, zero)
        .arg(ms / 1000 % 60, 2, 10, zero)
        .arg(ms / 10 % 100, 2, 10, zero);
}

QByteArray write(const Header &header, const LrcDocument &document)
{
    QString text;
    auto tag = [&text](const char *name, const QString &value) {
        const QString kept = headerValue(value);
        if (!kept.isEmpty())
            text += u'[' + QLatin1String(name) + u':' + kept + QStringLiteral("]\n");
    };
    tag("ar", header.artist);
    tag("ti", header.title);
    tag("al", header.album);
    if (header.seconds > 0)
        tag("length", QStringLiteral("%1:%2")
                          .arg(header.seconds / 60, 2, 10, QLatin1Char('0'))
                          .arg(header.seconds % 60, 2, 10, QLatin1Char('0')));
    if (const qint64 offset = clampedOffset(header.offsetMs); offset != 0)
        tag("offset", (offset > 0 ? QStringLiteral("+") : QString()) + QString::number(offset));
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
    offsetMs = clampedOffset(offsetMs);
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
