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

// The fraction ".f", ".ff", ".fff" (or with ":") and the close after it, from text[i]: its
// length and milliseconds, or 0 when there is none.
qsizetype fractionAt(QStringView text, qsizetype i, QChar close, qint64 *ms)
{
    if (at(text, i) != u'.' && at(text, i) != u':')
        return 0;
    const int count = digitsAt(text, i + 1, 3);
    if (count < 1 || count > 3 || at(text, i + 1 + count) != close)
        return 0;
    static constexpr qint64 kScale[] = {0, 100, 10, 1};
    *ms = number(text.sliced(i + 1, count)) * kScale[count];
    return 1 + count + 1;
}

// A stamp at the start of text: [m:ss], [mm:ss.f], [mm:ss.ff], [mm:ss.fff] and the hours form
// [h:mm:ss.ff], one to three digits before the first colon; a word stamp has "<" and ">" for
// the brackets. Its length and time; 0 when no stamp begins there, -1 for the time when its
// fields are out of range. At most a stamp's length is looked at, so a line of stamps is read
// in time linear in its length.
qsizetype readStamp(QStringView text, qint64 *ms, QChar open = u'[', QChar close = u']')
{
    if (at(text, 0) != open)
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
        if (at(text, j) == close)
            length = j + 1;
        else if (const qsizetype tail = fractionAt(text, j, close, &fraction))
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
    if (at(text, i) == close)
        length = i + 1;
    else if (const qsizetype tail = fractionAt(text, i, close, &fraction))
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

// The text of a timed line after its line stamps, with its word stamps read out.
struct LineBody {
    QString text;
    // Raw word times; the first word is sung at the line's time when leadsIn.
    QList<LrcWord> words;
    bool leadsIn = false;
    // The first word stamp read, which tells which of the line's stamps its words belong to.
    qint64 firstStampMs = -1;
};

// Appends a piece of a line to its text: blanks where two pieces meet are one blank. The part
// appended.
QString appendPiece(QString &text, QStringView piece)
{
    if (text.isEmpty() || text.back().isSpace()) {
        qsizetype blanks = 0;
        while (blanks < piece.size() && piece[blanks].isSpace())
            ++blanks;
        piece = piece.sliced(blanks);
    }
    text += piece;
    return piece.toString();
}

bool isBlank(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

// Reads the word stamps of rest. Every character is looked at a bounded number of times: a "<"
// that begins no stamp is passed by one character.
LineBody readBody(QStringView rest)
{
    LineBody body;
    struct Stamp {
        qsizetype at;
        qsizetype length;
        qint64 ms;
    };
    QList<Stamp> stamps;
    for (qsizetype i = rest.indexOf(u'<'); i >= 0 && i < rest.size(); i = rest.indexOf(u'<', i)) {
        qint64 ms = 0;
        const qsizetype length = readStamp(rest.sliced(i), &ms, u'<', u'>');
        if (length == 0 || ms < 0) {
            ++i;
            continue;
        }
        stamps.append({i, length, ms});
        i += length;
    }
    if (stamps.isEmpty()) {
        body.text = rest.trimmed().toString();
        return body;
    }
    body.firstStampMs = stamps.first().ms;
    // Text no word stamp times is sung with the word before it, or at the line's time.
    auto extend = [&body](QStringView piece) {
        if (body.words.isEmpty()) {
            if (isBlank(piece))
                return;
            body.words.append({0, -1, {}});
            body.leadsIn = true;
        }
        body.words.last().text += appendPiece(body.text, piece);
    };
    extend(rest.first(stamps.first().at));
    for (qsizetype k = 0; k < stamps.size(); ++k) {
        const qsizetype from = stamps[k].at + stamps[k].length;
        const qsizetype to = k + 1 < stamps.size() ? stamps[k + 1].at : rest.size();
        const QStringView piece = rest.sliced(from, to - from);
        if (isBlank(piece)) {
            // A stamp with no words after it ends the word before it.
            if (!body.words.isEmpty() && body.words.last().endMs < 0)
                body.words.last().endMs = stamps[k].ms;
            if (!piece.isEmpty() && !body.words.isEmpty())
                body.words.last().text += appendPiece(body.text, piece.first(1));
        } else if (body.words.size() >= lrc::kMaxWordsPerLine) {
            extend(piece);
        } else {
            body.words.append({stamps[k].ms, -1, appendPiece(body.text, piece)});
        }
    }
    qsizetype blanks = 0;
    while (blanks < body.text.size() && body.text[body.text.size() - 1 - blanks].isSpace())
        ++blanks;
    body.text.chop(blanks);
    if (!body.words.isEmpty())
        body.words.last().text.chop(std::min(blanks, body.words.last().text.size()));
    return body;
}

// The words of a line's body at one of its times. Word stamps are the song's times for one of
// the line's stamps, the last one not after them; the line's other times get them moved along.
QList<LrcWord> wordsAt(const LineBody &body, qint64 ms, const QList<qint64> &times)
{
    qint64 anchor = times.first();
    for (const qint64 time : times) {
        if (time <= body.firstStampMs)
            anchor = time;
    }
    const qint64 shift = ms - anchor;
    QList<LrcWord> words = body.words;
    for (qsizetype i = 0; i < words.size(); ++i) {
        words[i].ms = i == 0 && body.leadsIn ? ms : words[i].ms + shift;
        if (words[i].endMs >= 0)
            words[i].endMs += shift;
    }
    return words;
}

// See lrc::arranged: word times kept between the line's and the next line's, in order, and
// each word's end settled.
void fitWords(QList<LrcWord> &words, qint64 lineMs, qint64 nextMs)
{
    qint64 before = lineMs;
    for (LrcWord &word : words) {
        if (word.ms < before || (nextMs >= 0 && word.ms > nextMs))
            word.ms = before;
        before = word.ms;
    }
    for (qsizetype i = 0; i < words.size(); ++i) {
        const qint64 nextStart = i + 1 < words.size() ? words[i + 1].ms : nextMs;
        LrcWord &word = words[i];
        const bool endFits = word.endMs >= word.ms && (nextStart < 0 || word.endMs <= nextStart);
        if (!endFits)
            word.endMs = nextStart;
    }
}

void fitLines(QList<LrcLine> &lines)
{
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const qint64 next = k + 1 < lines.size() ? lines[k + 1].ms : -1;
        LrcLine &line = lines[k];
        fitWords(line.words, line.ms, next);
        for (LrcCompanion &companion : line.companions)
            fitWords(companion.words, line.ms, next);
    }
}

// A line's text with its words as enhanced LRC, every time earlierMs earlier.
QString wordText(const QString &text, const QList<LrcWord> &words, qint64 nextMs, qint64 earlierMs)
{
    if (words.isEmpty())
        return text;
    auto hundredths = [](qint64 ms) { return ms / 10; };
    QString written;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const LrcWord &word = words[i];
        written += lrc::wordStamp(word.ms - earlierMs) + word.text;
        const qint64 nextStart = i + 1 < words.size() ? words[i + 1].ms : nextMs;
        if (word.endMs >= 0 && (nextStart < 0 || hundredths(word.endMs) != hundredths(nextStart)))
            written += lrc::wordStamp(word.endMs - earlierMs);
    }
    return written;
}

// The line that begins at start, ended by CR LF, LF or CR (or by the text's end); start moves
// past its end.
QStringView nextLine(QStringView text, qsizetype &start)
{
    qsizetype end = start;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
        ++end;
    const QStringView line = text.sliced(start, end - start);
    start = end + (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n' ? 2 : 1);
    return line;
}

// Two texts of one line: the same words, blanks aside.
bool sameText(const QString &a, const QString &b)
{
    return a.simplified() == b.simplified();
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
    QList<LrcLine> entries;
    qsizetype kept = 0;
    qsizetype wordsLeft = kMaxWords;
    qsizetype start = 0;
    while (start <= text.size() && kept < kMaxLines) {
        // Blanks before the stamps or a tag do not hide them: an untimed line is written without
        // its blanks, and must not read as timed then.
        QStringView raw = nextLine(text, start);
        while (!raw.isEmpty() && raw.front().isSpace())
            raw = raw.sliced(1);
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
            // A time written twice on one line is one time: the line is sung once then.
            std::sort(times.begin(), times.end());
            times.erase(std::unique(times.begin(), times.end()), times.end());
            const LineBody body = readBody(rest);
            for (qint64 ms : std::as_const(times)) {
                if (kept++ == kMaxLines)
                    break;
                LrcLine line{ms, body.text, {}, {}};
                // Past the cap a line is timed as a whole.
                if (!body.words.isEmpty() && body.words.size() <= wordsLeft) {
                    line.words = wordsAt(body, ms, times);
                    wordsLeft -= body.words.size();
                }
                entries.append(std::move(line));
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
    document.lines = arranged(std::move(entries));
    return document;
}

QList<LrcLine> arranged(QList<LrcLine> lines)
{
    std::stable_sort(lines.begin(), lines.end(),
                     [](const LrcLine &a, const LrcLine &b) { return a.ms < b.ms; });
    QList<LrcLine> sung;
    sung.reserve(lines.size());
    for (LrcLine &line : lines) {
        if (!sung.isEmpty() && sung.last().ms == line.ms) {
            LrcLine &first = sung.last();
            first.companions.append({std::move(line.text), std::move(line.words)});
            first.companions.append(line.companions);
            continue;
        }
        sung.append(std::move(line));
    }
    fitLines(sung);
    return sung;
}

LrcDocument withWords(LrcDocument document, const LrcDocument &timed)
{
    qsizetype first = 0;
    for (LrcLine &line : document.lines) {
        while (first < timed.lines.size() && line.ms - timed.lines[first].ms >= kStampResolutionMs)
            ++first;
        // Within a hundredth there are at most that many times: each line looks at a few.
        for (qsizetype k = first;
             k < timed.lines.size() && timed.lines[k].ms - line.ms < kStampResolutionMs; ++k) {
            const LrcLine &other = timed.lines[k];
            if (line.words.isEmpty() && !other.words.isEmpty() && sameText(line.text, other.text)) {
                line.text = other.text;
                line.words = other.words;
            }
            const qsizetype shared = std::min(line.companions.size(), other.companions.size());
            for (qsizetype c = 0; c < shared; ++c) {
                LrcCompanion &companion = line.companions[c];
                const LrcCompanion &given = other.companions[c];
                if (companion.words.isEmpty() && !given.words.isEmpty() &&
                    sameText(companion.text, given.text))
                    companion = given;
            }
        }
    }
    fitLines(document.lines);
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

int currentWord(const LrcDocument &document, int line, qint64 positionMs)
{
    if (line < 0 || line >= document.lines.size())
        return -1;
    const QList<LrcWord> &words = document.lines[line].words;
    const qint64 shifted = positionMs + document.offsetMs;
    const auto after =
        std::upper_bound(words.begin(), words.end(), shifted,
                         [](qint64 at, const LrcWord &word) { return at < word.ms; });
    return int(after - words.begin()) - 1;
}

qsizetype sungLength(const LrcLine &line, int word)
{
    qsizetype length = 0;
    for (int i = 0; i <= word && i < line.words.size(); ++i)
        length += line.words[i].text.size();
    return length;
}

qint64 nextChangeMs(const LrcDocument &document, qint64 positionMs)
{
    const qint64 shifted = positionMs + document.offsetMs;
    const int line = currentLine(document, positionMs);
    qint64 next = line + 1 < document.lines.size() ? document.lines[line + 1].ms : -1;
    if (line >= 0) {
        const QList<LrcWord> &words = document.lines[line].words;
        const auto word = std::upper_bound(words.begin(), words.end(), shifted,
                                           [](qint64 at, const LrcWord &w) { return at < w.ms; });
        if (word != words.end() && (next < 0 || word->ms < next))
            next = word->ms;
    }
    return next < 0 ? -1 : next - document.offsetMs;
}

QStringList plainLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    while (start <= text.size()) {
        const QStringView raw = nextLine(text, start);
        QStringView rest = raw;
        bool timed = false;
        for (qint64 ms = 0; const qsizetype length = readStamp(rest, &ms);) {
            if (ms < 0)
                break;
            rest = rest.sliced(length);
            timed = true;
        }
        QString key;
        QString value;
        if (timed)
            lines.append(readBody(rest).text);
        else if (!readTag(raw, &key, &value))
            lines.append(raw.toString());
    }
    return lines;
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

QString wordStamp(qint64 ms)
{
    QString written = stamp(ms);
    written.front() = u'<';
    written.back() = u'>';
    return written;
}

QStringList timedLines(const LrcDocument &document, qint64 earlierMs)
{
    QStringList written;
    written.reserve(document.lines.size());
    for (qsizetype k = 0; k < document.lines.size(); ++k) {
        const LrcLine &line = document.lines[k];
        const qint64 next = k + 1 < document.lines.size() ? document.lines[k + 1].ms : -1;
        const QString lineStamp = stamp(line.ms - earlierMs);
        written.append(lineStamp + wordText(line.text, line.words, next, earlierMs));
        for (const LrcCompanion &companion : line.companions)
            written.append(lineStamp + wordText(companion.text, companion.words, next, earlierMs));
    }
    return written;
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
    for (const QString &line : timedLines(document))
        text += line + u'\n';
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

namespace {

QString signedSeconds(qint64 offsetMs)
{
    const QString sign =
        offsetMs > 0 ? QStringLiteral("+") : (offsetMs < 0 ? QStringLiteral("-") : QString());
    const qint64 tenths = std::abs(offsetMs) / 100;
    return QStringLiteral("%1%2.%3 s").arg(sign).arg(tenths / 10).arg(tenths % 10);
}

} // namespace

QString offsetLabel(qint64 offsetMs)
{
    return QStringLiteral("Offset ") + signedSeconds(offsetMs);
}

QString globalOffsetLabel(qint64 offsetMs)
{
    return QStringLiteral("All songs: ") + signedSeconds(offsetMs);
}

} // namespace lrc
} // namespace melvane
