/*
 * Reads and writes a settings file as a list of text lines. readLines pulls bytes in bounded
 * chunks, keeps only whole lines, decodes them with codec1252 and splits them with splitLines.
 * encode ends each line with CR LF and encodes it back. numberLine and truthLine format single
 * values; readNumber, oneTest and readTruth parse them back through leadingNumber, which reads a
 * number at a line's start and ignores whatever follows.
 */
#include "settingsfile.h"

#include "platform/codec1252.h"

#include <QFile>

#include <charconv>
#include <cmath>

namespace melvane::settingsfile {

QString numberLine(float value, bool trailingSpace)
{
    char digits[64];
    // Without a format, to_chars gives the shortest text that reads back as the same float: 0.5f
    // gives " 0.5", -2.0f gives "-2" and 1e20f gives " 1E+20", with a space standing where a minus
    // sign would be.
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    QString line = QString::fromLatin1(digits, result.ptr - digits);
    if (!line.startsWith(QLatin1Char('-')))
        line.prepend(QLatin1Char(' '));
    line.replace(QLatin1Char('e'), QLatin1Char('E'));
    if (trailingSpace)
        line.append(QLatin1Char(' '));
    return line;
}

QString truthLine(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

namespace {

// How many lines bytes ends; CR LF ends one.
int endedLines(const QByteArray &bytes)
{
    int count = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // "a\r\nb\nc\r" ends three lines: an LF right after a CR is not counted again.
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            ++count;
        else if (bytes[i] == '\r')
            ++count;
    }
    return count;
}

std::optional<double> leadingNumber(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && (line[i] == u' ' || line[i] == u'\t'))
        ++i;
    const qsizetype start = i;
    auto digitsFrom = [&line](qsizetype at) {
        qsizetype end = at;
        while (end < line.size() && line[end].isDigit() && line[end].unicode() < 128)
            ++end;
        return end;
    };
    if (i < line.size() && (line[i] == u'+' || line[i] == u'-'))
        ++i;
    qsizetype end = digitsFrom(i);
    bool any = end > i;
    if (end < line.size() && line[end] == u'.') {
        const qsizetype fraction = digitsFrom(end + 1);
        any = any || fraction > end + 1;
        end = fraction;
    }
    // A sign or point alone is no number, so "-" and "." give nothing, while "5." and ".5" are
    // read.
    if (!any)
        return std::nullopt;
    // An exponent is taken only with digits after it, so "1.5E" and "2e+" read as 1.5 and 2.
    if (end < line.size() && (line[end] == u'E' || line[end] == u'e')) {
        qsizetype exponent = end + 1;
        if (exponent < line.size() && (line[exponent] == u'+' || line[exponent] == u'-'))
            ++exponent;
        const qsizetype exponentEnd = digitsFrom(exponent);
        if (exponentEnd > exponent)
            end = exponentEnd;
    }
    const QByteArray text = line.mid(start, end - start).toLatin1();
    double value = 0;
    const char *first = text.constData();
    if (*first == '+')
        ++first;
    const auto parsed = std::from_chars(first, text.constData() + text.size(), value);
    // Out of range gives an infinity with the text's sign.
    if (parsed.ec == std::errc::result_out_of_range)
        return text.startsWith('-') ? -HUGE_VAL : HUGE_VAL;
    if (parsed.ec != std::errc())
        return std::nullopt;
    return value;
}

} // namespace

double readNumber(QStringView line)
{
    // A line that starts with no number reads as 0: " 12abc" is 12 and "abc" is 0.
    return leadingNumber(line).value_or(0.0);
}

double roundHalfEven(double value)
{
    // 2.5 gives 2, 3.5 gives 4.
    return std::nearbyint(value); // the default rounding mode sends halves to the even side
}

bool oneTest(QStringView line)
{
    // The compare is exact: "1", "1.0" and "1E0" pass, while "1.0001" and any non-number fail.
    return readNumber(line) == 1.0;
}

std::optional<bool> readTruth(QStringView line)
{
    const QStringView word = line.trimmed();
    if (word.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Apart from the two words, any number counts as true unless it is zero, so "-1" is true and
    // "0.0" false; text without a number gives nothing.
    const std::optional<double> number = leadingNumber(word);
    if (!number)
        return std::nullopt;
    return *number != 0.0;
}

QList<QString> splitLines(const QString &text)
{
    QList<QString> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // CR, LF and CR LF each end one line, and text after the last end is a line of its own:
        // "a\r\n\nb" gives "a", "" and "b", and an empty text gives no lines.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

QByteArray encode(const QList<QString> &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return codec1252::fromUnicode(text);
}

QList<QString> readLines(QIODevice &device)
{
    constexpr qint64 kChunkBytes = 4096;
    QByteArray bytes;
    bool whole = false;
    // Stops at kMaxSettingsBytes, at kSettingsLinesRead ended lines, or when a read returns
    // nothing. Each chunk is capped so the byte limit is never passed.
    while (bytes.size() < kMaxSettingsBytes && endedLines(bytes) < kSettingsLinesRead) {
        const QByteArray chunk =
            device.read(std::min<qint64>(kChunkBytes, kMaxSettingsBytes - bytes.size()));
        if (chunk.isEmpty()) {
            whole = true;
            break;
        }
        bytes += chunk;
    }
    if (!whole) {
        // A line cut by the limit is not what its writer wrote.
        const qsizetype lastEnd = std::max(bytes.lastIndexOf('\r'), bytes.lastIndexOf('\n'));
        bytes.truncate(lastEnd + 1);
    }
    QList<QString> lines = splitLines(codec1252::toUnicode(bytes));
    // The last chunk may have ended more lines than the limit allows, so the extra lines are cut.
    if (lines.size() > kSettingsLinesRead)
        lines.resize(kSettingsLinesRead);
    return lines;
}

std::optional<QList<QString>> readLines(const QString &path)
{
    QFile file(path);
    // Only a failed open gives no value; an empty file gives an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return readLines(file);
}

} // namespace melvane::settingsfile
