/*
 * Pins how the settings file's lines are written and read. It covers the printed form of numbers
 * and truth values, the rules that turn a line back into a number, a one test or a truth value,
 * half-to-even rounding, and line splitting with Latin-1 encoding and CR LF ends. It also checks
 * how far readLines reads from a device. The reading cases use a QBuffer, or an endless sequential
 * device that counts the bytes it hands out, so the byte and line limits are checked without a
 * file.
 */
#include "model/settingsfile.h"

#include "support/qtprinters.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cmath>

using namespace melvane;
using namespace melvane::settingsfile;

TEST(SettingsFile, NumbersArePrintedAsTheProgramPrintsThem)
{
    // With the flag set a number gets a trailing space, and a non-negative one also gets a leading
    // space where the minus sign would stand; without the flag only that leading space is written.
    EXPECT_EQ(numberLine(2000, true), QStringLiteral(" 2000 "));
    EXPECT_EQ(numberLine(-15, true), QStringLiteral("-15 "));
    EXPECT_EQ(numberLine(0, true), QStringLiteral(" 0 "));
    EXPECT_EQ(numberLine(8.25f, false), QStringLiteral(" 8.25"));
    EXPECT_EQ(numberLine(10, false), QStringLiteral(" 10"));
    EXPECT_EQ(numberLine(0.1f, false), QStringLiteral(" 0.1")) << "shortest single-precision form";
    EXPECT_EQ(truthLine(true), QStringLiteral("True"));
    EXPECT_EQ(truthLine(false), QStringLiteral("False"));
}

TEST(SettingsFile, ReadingRules)
{
    struct Case {
        const char *line;
        double number;
        bool one;
        int truth; // -1: not a truth value
    };
    // A line is read as the number at its start after spaces or tabs, stopping at the first
    // character that cannot continue it: "1abc" is 1 and "  -7.5x" is -7.5, a sign parted from its
    // digits as in "- 1" reads as 0, and "1e999" overflows to HUGE_VAL. The one test holds just
    // where that number is 1. A truth value is True or False in any case, or else any number, zero
    // being false; a line with neither has none.
    const Case cases[] = {
        {" 2000 ", 2000, false, 1},
        {" 1", 1, true, 1},
        {"1.0", 1, true, 1},
        {"1abc", 1, true, 1},
        {"", 0, false, -1},
        {"abc", 0, false, -1},
        {"  -7.5x", -7.5, false, 1},
        {" 0", 0, false, 0},
        {"True", 0, false, 1},
        {"false", 0, false, 0},
        {" 8.25", 8.25, false, 1},
        {"1E3", 1000, false, 1},
        {".5", 0.5, false, 1},
        {"- 1", 0, false, -1},
        {"2", 2, false, 1},
        {"\t1", 1, true, 1},
        {"1e999", HUGE_VAL, false, 1},
    };
    for (const Case &c : cases) {
        const QString line = QString::fromLatin1(c.line);
        EXPECT_EQ(readNumber(line), c.number) << c.line;
        EXPECT_EQ(oneTest(line), c.one) << c.line;
        const std::optional<bool> truth = readTruth(line);
        EXPECT_EQ(truth ? int(*truth) : -1, c.truth) << c.line;
    }
}

TEST(SettingsFile, CheckStatesRoundHalvesToEven)
{
    // Halves go to the even neighbour, so 0.5 and 2.5 fall to 0 and 2 while 1.5 rises to 2; other
    // fractions round to the nearest.
    EXPECT_EQ(roundHalfEven(0.5), 0);
    EXPECT_EQ(roundHalfEven(1.5), 2);
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(1.4), 1);
    EXPECT_EQ(roundHalfEven(-0.5), 0);
}

TEST(SettingsFile, LinesEndAtCarriageReturns)
{
    // CR LF, a lone CR and a lone LF each end one line, an end after the last line adds no empty
    // line, and empty text gives no lines at all.
    EXPECT_EQ(splitLines(QStringLiteral("a\r\nb\r\n")), (QList<QString>{"a", "b"}));
    EXPECT_EQ(splitLines(QStringLiteral("a\rb\nc")), (QList<QString>{"a", "b", "c"}));
    EXPECT_EQ(splitLines(QStringLiteral("\r\n\r\nx")), (QList<QString>{"", "", "x"}));
    EXPECT_TRUE(splitLines(QString()).isEmpty());
    // Encoding is Latin-1, so ö becomes the single byte F6, and every line, an empty one too, is
    // followed by CR LF.
    EXPECT_EQ(encode({QStringLiteral("Gr\u00f6n"), QString()}), QByteArray("Gr\xf6n\r\n\r\n"));
}

namespace {

// A file that never ends: the pattern again and again, counting what was taken.
class EndlessDevice final : public QIODevice {
public:
    explicit EndlessDevice(QByteArray pattern)
        : m_pattern(std::move(pattern))
    {
        // Unbuffered, so every read the reader makes reaches readData and taken counts just what
        // it asked for.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // Sequential, so the reader cannot seek or learn a size and must stop by its own limits.
    bool isSequential() const override { return true; }
    qint64 taken = 0;

protected:
    // Each read goes on where the last stopped, taking the pattern's byte at taken plus i modulo
    // its length, and fills all maxSize bytes asked.
    qint64 readData(char *data, qint64 maxSize) override
    {
        for (qint64 i = 0; i < maxSize; ++i)
            data[i] = m_pattern[(taken + i) % m_pattern.size()];
        taken += maxSize;
        return maxSize;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_pattern;
};

// Hands the bytes to readLines through an open read-only QBuffer.
QList<QString> linesOf(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readLines(buffer);
}

} // namespace

TEST(SettingsFile, OnlyTheLinesThatAreUsedAreRead)
{
    QByteArray fortyTwo;
    QList<QString> first40;
    for (int line = 1; line <= 42; ++line) {
        fortyTwo += QByteArray::number(line) + "\r\n";
        if (line <= 40)
            first40 << QString::number(line);
    }
    const QByteArray longLine(kMaxSettingsBytes, 'x');
    const QString edge(4095, u'e');
    struct Case {
        const char *name;
        QByteArray bytes;
        QList<QString> lines;
    };
    // Forty-two lines yield only the first 40; the 4095-byte line puts its CR as the 4096th byte
    // with its LF after it; a line of kMaxSettingsBytes ends the reading, keeping the lines before
    // it and dropping those after; and a file that is just such a line with no end gives nothing.
    const Case cases[] = {
        {"forty-two lines", fortyTwo, first40},
        {"no end after the last line", "a\r\nb", {"a", "b"}},
        {"CR LF split between two reads", edge.toLatin1() + "\r\ny\r\n", {edge, "y"}},
        {"a line longer than the limit", "short\r\n" + longLine + "\r\nafter\r\n", {"short"}},
        {"a file of exactly the limit", longLine, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(linesOf(c.bytes), c.lines);
    }

    // With no line end ever, readLines gives up empty after taking exactly kMaxSettingsBytes
    // bytes.
    EndlessDevice endlessLine("abc");
    EXPECT_TRUE(readLines(endlessLine).isEmpty());
    EXPECT_EQ(endlessLine.taken, kMaxSettingsBytes);
    // With lines that never run out it returns kSettingsLinesRead of them, having taken no more
    // than 4096 bytes.
    EndlessDevice endlessLines(" 1\r\n");
    EXPECT_EQ(readLines(endlessLines), QList<QString>(kSettingsLinesRead, QStringLiteral(" 1")));
    EXPECT_LE(endlessLines.taken, 4096);
}
