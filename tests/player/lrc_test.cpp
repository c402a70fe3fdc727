#include "player/lrc.h"

#include <gtest/gtest.h>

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

} // namespace
