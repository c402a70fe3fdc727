#include "player/lrc.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

using namespace melvane;

namespace melvane {
void PrintTo(const LrcLine &line, std::ostream *out)
{
    *out << line.ms << ":" << line.text.toStdString();
}
} // namespace melvane

namespace {

TEST(Lrc, ReadsStampsTagsAndUntimedLines)
{
    struct Case {
        const char *name;
        const char *text;
        QList<LrcLine> lines;
        QStringList untimed;
        qint64 offset;
    };
    const Case cases[] = {
        {"one to three fraction digits",
         "[00:01.5]a\n[00:02.25]b\n[00:03.125]c\n[00:04]d",
         {{1500, "a"}, {2250, "b"}, {3125, "c"}, {4000, "d"}},
         {},
         0},
        {"minutes past an hour", "[75:00.00]late", {{4500000, "late"}}, {}, 0},
        {"the hours form", "[1:02:03.40]hours", {{3723400, "hours"}}, {}, 0},
        {"three stamps on a line",
         "[00:10.00][00:05.00][00:20.00] chorus",
         {{5000, "chorus"}, {10000, "chorus"}, {20000, "chorus"}},
         {},
         0},
        {"sorted, equal times in file order",
         "[00:02.00]second\n[00:01.00]first\n[00:02.00]third",
         {{1000, "first"}, {2000, "second"}, {2000, "third"}},
         {},
         0},
        {"positive offset", "[offset:+250]\n[00:01.00]x", {{1000, "x"}}, {}, 250},
        {"negative offset", "[offset:-1500]\n[00:01.00]x", {{1000, "x"}}, {}, -1500},
        {"malformed stamps are text",
         "[00:61.00]sixty-one\n[aa:bb]letters\n[00:01.00",
         {},
         {"[00:61.00]sixty-one", "[aa:bb]letters", "[00:01.00"},
         0},
        {"untimed lines after the timed ones",
         "plain words\n[00:01.00]timed\n\nmore words",
         {{1000, "timed"}},
         {"plain words", "more words"},
         0},
        {"an empty timed line", "[00:09.00]", {{9000, ""}}, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LrcDocument document = lrc::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(document.lines, c.lines);
        EXPECT_EQ(document.untimed, c.untimed);
        EXPECT_EQ(document.offsetMs, c.offset);
    }

    const LrcDocument tagged = lrc::parse(
        QStringLiteral("[ar:Some Band]\n[ti:Hello]\n[al:First]\n[by:someone]\n[length:03:21]\n"));
    EXPECT_EQ(tagged.tag(QStringLiteral("ar")), QStringLiteral("Some Band"));
    EXPECT_EQ(tagged.tag(QStringLiteral("length")), QStringLiteral("03:21"));
    EXPECT_EQ(tagged.tags.size(), 5);
    EXPECT_TRUE(tagged.lines.isEmpty() && tagged.untimed.isEmpty());
}

TEST(Lrc, TheCurrentLineIsTheLastWhoseTimeHasCome)
{
    const LrcDocument document =
        lrc::parse(QStringLiteral("[00:01.00]one\n[00:02.00]two\n[00:03.00]three"));
    EXPECT_EQ(lrc::currentLine(document, 0), -1);
    EXPECT_EQ(lrc::currentLine(document, 1000), 0);
    EXPECT_EQ(lrc::currentLine(document, 2999), 1);
    EXPECT_EQ(lrc::currentLine(document, 60000), 2);
    LrcDocument earlier = document;
    earlier.offsetMs = 500; // lines shown half a second earlier
    EXPECT_EQ(lrc::currentLine(earlier, 1500), 1);
}

TEST(Lrc, WritesAFileOfTimedLyricsByteForByte)
{
    LrcDocument document = lrc::parse(QStringLiteral("[00:01.00] Grüße\n[01:02.345]second\nloose"));
    const QByteArray written = lrc::write(
        {QStringLiteral("Some Band"), QStringLiteral("Hello"), QStringLiteral("First"), 201, 1000},
        document);
    EXPECT_EQ(written, "[ar:Some Band]\n[ti:Hello]\n[al:First]\n[length:03:21]\n[offset:+1000]\n"
                       "[00:01.00]Gr\xc3\xbc\xc3\x9f"
                       "e\n[01:02.34]second\nloose\n");
    EXPECT_EQ(lrc::write({}, lrc::parse(QStringLiteral("[00:00.10]x"))), "[00:00.10]x\n");
}

TEST(Lrc, SetsTheOffsetOfATextAndSaysIt)
{
    struct Case {
        const char *name;
        const char *text;
        qint64 offsetMs;
        const char *expected;
    };
    const Case cases[] = {
        {"added first", "[00:01.00]a\n[00:02.00]b", 500, "[offset:+500]\n[00:01.00]a\n[00:02.00]b"},
        {"replaced", "[ti:T]\n[Offset: -20 ]\n[00:01.00]a", -1500,
         "[offset:-1500]\n[ti:T]\n[00:01.00]a"},
        {"removed at zero", "[offset:+300]\r\n[00:01.00]a", 0, "[00:01.00]a"},
        {"a text without lines", "", 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString written = lrc::withOffset(QString::fromUtf8(c.text), c.offsetMs);
        EXPECT_EQ(written, QString::fromUtf8(c.expected));
        EXPECT_EQ(lrc::parse(written).offsetMs, c.offsetMs);
    }

    const std::pair<qint64, const char *> labels[] = {{1000, "Offset +1.0 s"},
                                                      {-500, "Offset -0.5 s"},
                                                      {0, "Offset 0.0 s"},
                                                      {12500, "Offset +12.5 s"}};
    for (const auto &[ms, label] : labels) {
        SCOPED_TRACE(ms);
        EXPECT_EQ(lrc::offsetLabel(ms), QString::fromLatin1(label));
    }
}

// A hostile answer or cache file: a megabyte of stamps before one line, a hundred thousand
// lines. Each is read up to its cap, and what is past it costs only the reading.
TEST(Lrc, StampsAndLinesAreReadUpToTheirCaps)
{
    auto repeated = [](const QString &piece, int times) {
        QString text;
        text.reserve(piece.size() * times);
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    QString manyLines;
    for (int i = 0; i < 100000; ++i)
        manyLines += lrc::stamp(i * 10) + QStringLiteral("line\n");
    struct Case {
        const char *name;
        QString text;
        qsizetype lines;
        const char *lastText;
        qsizetype untimed;
    };
    const Case cases[] = {
        {"100 000 stamps before one line", repeated(QStringLiteral("[00:01.00]"), 100000) + "words",
         500, "words", 0},
        {"the stamps past the cap are passed over, the words kept",
         repeated(QStringLiteral("[00:01.00]"), 600) + "[00:02.00]tail\n[00:03.00]next", 501,
         "next", 0},
        {"a line of its own after a long one",
         repeated(QStringLiteral("[00:01.00]"), 1000) + "\n[00:00.50]first", 501, "", 0},
        {"100 000 timed lines", manyLines, 50000, "line", 0},
        {"100 000 untimed lines", repeated(QStringLiteral("words\n"), 100000), 0, "", 50000},
        {"a stamp a hundred thousand times the hours form",
         repeated(QStringLiteral("[1:00:00.00]"), 100000) + "late", 500, "late", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LrcDocument document = lrc::parse(c.text);
        EXPECT_EQ(document.lines.size(), c.lines);
        EXPECT_EQ(document.untimed.size(), c.untimed);
        if (!document.lines.isEmpty()) {
            EXPECT_EQ(document.lines.last().text, QString::fromLatin1(c.lastText));
        }
    }
}

// A title from a server or a player that would close its tag and begin lines of its own: it
// stays in its tag, and the file reads back with no line and no offset it did not have.
TEST(Lrc, HeaderValuesStayWithinTheirTags)
{
    const lrc::Header header{QStringLiteral("Some\rBand\x00\x1b[2J"),
                             QStringLiteral("]\n[00:00.00]INJECTED\n[offset:+30000"),
                             QStringLiteral("First\u2028Album]"), 201, 0};
    const QByteArray written = lrc::write(header, lrc::parse(QStringLiteral("[00:01.00]one")));
    EXPECT_EQ(written, "[ar:SomeBand[2J]\n[ti:[00:00.00INJECTED[offset:+30000]\n"
                       "[al:FirstAlbum]\n[length:03:21]\n[00:01.00]one\n");
    const LrcDocument back = lrc::parse(QString::fromUtf8(written));
    EXPECT_EQ(back.lines, (QList<LrcLine>{{1000, "one"}}));
    EXPECT_EQ(back.offsetMs, 0);
    EXPECT_TRUE(back.untimed.isEmpty());
    EXPECT_EQ(back.tag(QStringLiteral("ti")), QStringLiteral("[00:00.00INJECTED[offset:+30000"));
}

// Minutes have three digits at most: a later time is written in the hours form, which reads back
// to the same hundredth; a time past the last one a stamp can name is written as that one.
TEST(Lrc, EveryTimeWrittenReadsBack)
{
    struct Case {
        const char *name;
        qint64 ms;
        const char *stamp;
        qint64 readBack;
    };
    const Case cases[] = {
        {"the start", 0, "[00:00.00]", 0},
        {"hundredths rounded down", 61239, "[01:01.23]", 61230},
        {"the last minutes form", 59999990, "[999:59.99]", 59999990},
        {"a thousand minutes", 60000000, "[16:40:00.00]", 60000000},
        {"5999 minutes", 359999990, "[99:59:59.99]", 359999990},
        {"the last time a stamp names", 3599999990, "[999:59:59.99]", 3599999990},
        {"past it", std::numeric_limits<qint64>::max(), "[999:59:59.99]", 3599999990},
        {"before the start", -5000, "[00:00.00]", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lrc::stamp(c.ms), QString::fromLatin1(c.stamp));
        LrcDocument document;
        document.lines = {{c.ms, QStringLiteral("x")}};
        const LrcDocument back = lrc::parse(QString::fromUtf8(lrc::write({}, document)));
        ASSERT_EQ(back.lines.size(), 1);
        EXPECT_EQ(back.lines[0].ms, c.readBack);
        EXPECT_TRUE(back.untimed.isEmpty());
    }
}

// An offset is a fix of a song's timing: an hour either way at most, however it is written, so
// that no sum with it wraps.
TEST(Lrc, OffsetsAreClampedToAnHourEitherWay)
{
    struct Case {
        const char *name;
        const char *line;
        qint64 offset;
    };
    const Case cases[] = {
        {"the smallest number", "[offset:-9223372036854775808]", -3600000},
        {"the largest number", "[offset:+9223372036854775807]", 3600000},
        {"more digits than a number holds", "[offset:99999999999999999999999]", 3600000},
        {"just past an hour", "[offset:-3600001]", -3600000},
        {"an hour", "[offset:+3600000]", 3600000},
        {"a small fix", "[offset:-250]", -250},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lrc::parse(QString::fromLatin1(c.line) + "\n[00:01.00]x").offsetMs, c.offset);
    }
    const qint64 smallest = std::numeric_limits<qint64>::min();
    EXPECT_EQ(lrc::withOffset(QStringLiteral("[00:01.00]x"), smallest),
              QStringLiteral("[offset:-3600000]\n[00:01.00]x"));
    EXPECT_EQ(lrc::write({{}, {}, {}, 0, std::numeric_limits<qint64>::max()},
                         lrc::parse(QStringLiteral("[00:01.00]x"))),
              "[offset:+3600000]\n[00:01.00]x\n");
}

} // namespace
