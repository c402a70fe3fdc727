/*
 * Checks the LRC reader and writer. lrc::parse turns text into an LrcDocument: timed lines sorted
 * by time, each with optional word timings and with companion lines that share its time, plus
 * untimed lines, tags and an offset. lrc::write turns a header and a document back into UTF-8
 * bytes, and many cases parse what was written again. Other helpers take a document and a play
 * position and give the current line and word, the text sung so far and the next change.
 * withOffset, plainLines and withWords rewrite text or lay word timings onto lines.
 */
#include "player/lrc.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

using namespace melvane;

namespace melvane {
// gtest finds PrintTo by argument-dependent lookup, so these overloads sit in the namespace of
// LrcWord and LrcLine; a word prints as <start-end>text.
void PrintTo(const LrcWord &word, std::ostream *out)
{
    *out << "<" << word.ms << "-" << word.endMs << ">" << word.text.toStdString();
}
void PrintTo(const LrcLine &line, std::ostream *out)
{
    *out << line.ms << ":" << line.text.toStdString();
    for (const LrcWord &word : line.words) {
        *out << " ";
        PrintTo(word, out);
    }
    for (const LrcCompanion &companion : line.companions) {
        *out << " / " << companion.text.toStdString();
        for (const LrcWord &word : companion.words) {
            *out << " ";
            PrintTo(word, out);
        }
    }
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
    // Fraction digits scale by their count: .5 is 500 ms, .25 is 250 and .125 is 125. The hours
    // form [1:02:03.40] is 3600000 + 120000 + 3400 = 3723400 ms. Of lines with equal times, the
    // first in file order is the line and a later one its companion. A seconds field of 61,
    // letters or a missing ] leave the whole line untimed, stamp included. Blank lines give
    // nothing, and [00:14:115] reads as 14115 ms.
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
        {"sorted, equal times a line and its companion in file order",
         "[00:02.00]second\n[00:01.00]first\n[00:02.00]third",
         {{1000, "first"}, {2000, "second", {}, {{"third", {}}}}},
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
        // Written again, an untimed line loses its blanks: what it says must not turn into a
        // stamp or a tag then.
        {"blanks before the stamps and a tag",
         " \t[00:14:115]indented\n  [offset:+100]\n [00:16.00]",
         {{14115, "indented"}, {16000, ""}},
         {},
         100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LrcDocument document = lrc::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(document.lines, c.lines);
        EXPECT_EQ(document.untimed, c.untimed);
        EXPECT_EQ(document.offsetMs, c.offset);
        const LrcDocument written = lrc::parse(QString::fromUtf8(lrc::write({}, document)));
        EXPECT_EQ(written.untimed, c.untimed) << "as written";
    }

    // Five distinct tags give five entries, and tag() looks one up by key. A value with a colon of
    // its own, 03:21, stays whole. A text of tags only has no lines of either kind.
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
    // With the offset the position counts as 1500 + 500 = 2000, which reaches two.
    EXPECT_EQ(lrc::currentLine(earlier, 1500), 1);
}

TEST(Lrc, WritesAFileOfTimedLyricsByteForByte)
{
    LrcDocument document = lrc::parse(QStringLiteral("[00:01.00] Grüße\n[01:02.345]second\nloose"));
    // The header is {artist, title, album, length in seconds, offset in ms}: 201 s is written
    // 03:21, and the offset gets a plus sign.
    const QByteArray written = lrc::write(
        {QStringLiteral("Some Band"), QStringLiteral("Hello"), QStringLiteral("First"), 201, 1000},
        document);
    // Tags come first in a fixed order, then timed lines, then untimed ones, each ending in a
    // newline. The blank after a stamp is dropped, and 02.345 is cut to 02.34.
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
    // The offset tag is found whatever its case and blanks, and in these cases the new one goes
    // first. An offset of zero removes the tag along with its \r\n ending, and an empty text stays
    // empty.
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

    // Labels are seconds with one decimal and a sign, except for zero: -500 is -0.5 s and 12500 is
    // +12.5 s.
    const std::pair<qint64, const char *> labels[] = {{1000, "Offset +1.0 s"},
                                                      {-500, "Offset -0.5 s"},
                                                      {0, "Offset 0.0 s"},
                                                      {12500, "Offset +12.5 s"}};
    for (const auto &[ms, label] : labels) {
        SCOPED_TRACE(ms);
        EXPECT_EQ(lrc::offsetLabel(ms), QString::fromLatin1(label));
    }
    const std::pair<qint64, const char *> everySong[] = {
        {300, "All songs: +0.3 s"}, {-1200, "All songs: -1.2 s"}, {0, "All songs: 0.0 s"}};
    for (const auto &[ms, label] : everySong) {
        SCOPED_TRACE(ms);
        EXPECT_EQ(lrc::globalOffsetLabel(ms), QString::fromLatin1(label));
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
    // Stamps that differ, from fromMs on a hundredth apart.
    auto distinct = [](int times, qint64 fromMs) {
        QString text;
        for (int i = 0; i < times; ++i)
            text += lrc::stamp(fromMs + qint64(i) * 10);
        return text;
    };
    QString hoursForm;
    // Each i is a different hundredth after one hour: i / 6000 % 60 gives minutes, i / 100 % 60
    // seconds and i % 100 hundredths, so all 100000 stamps differ.
    for (int i = 0; i < 100000; ++i)
        hoursForm += QStringLiteral("[1:%1:%2.%3]")
                         .arg(i / 6000 % 60, 2, 10, QLatin1Char('0'))
                         .arg(i / 100 % 60, 2, 10, QLatin1Char('0'))
                         .arg(i % 100, 2, 10, QLatin1Char('0'));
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
    // The caps are 500 times on one line and 50000 lines of each kind. In the third case, 500 of
    // the 600 stamps from 60000 ms are kept, up to 64990, with the words tail. The 601st,
    // [00:02.00], is dropped, and next at 70000 sorts last, giving 501 lines. In the fourth case,
    // the 500 kept times of an empty line sort after first at 500 ms.
    const Case cases[] = {
        {"100 000 stamps before one line", distinct(100000, 0) + "words", 500, "words", 0},
        {"the same stamp 100 000 times is one time",
         repeated(QStringLiteral("[00:01.00]"), 100000) + "words", 1, "words", 0},
        {"the stamps past the cap are passed over, the words kept",
         distinct(600, 60000) + "[00:02.00]tail\n[01:10.00]next", 501, "next", 0},
        {"a line of its own after a long one", distinct(1000, 1000) + "\n[00:00.50]first", 501, "",
         0},
        {"100 000 timed lines", manyLines, 50000, "line", 0},
        {"100 000 untimed lines", repeated(QStringLiteral("words\n"), 100000), 0, "", 50000},
        {"100 000 stamps in the hours form", hoursForm + "late", 500, "late", 0},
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
    // Line breaks, other control characters, the U+2028 line separator and ] are dropped from each
    // value, while [ is kept, so each value stays inside one tag. The offset field is 0, so no
    // offset line is written, and none may appear when the text is read back.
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
    // Stamps are cut to hundredths: 61239 ms is written 01:01.23 and reads back as 61230.
    // 999:59.99 is 999 × 60000 + 59990 = 59999990 ms, and a thousand minutes becomes 16:40:00.00.
    // The largest stamp is 999 × 3600000 + 59 × 60000 + 59990 = 3599999990 ms. Larger times are
    // written as it, and negative ones as zero.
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
    // A number too long for qint64 clamps to +3600000 as well, and exactly 3600000 ms stays.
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

// Word stamps, companions and the stamps that cannot be right: each row is a text as a site or
// a person writes it and the lines it must give, words and companions included.
TEST(Lrc, ReadsWordStampsAndCompanions)
{
    // Each word is {start, end, text}. The line's text joins the word texts, and a line with no
    // valid word stamp has no words.
    struct Case {
        const char *name;
        const char *text;
        QList<LrcLine> lines;
    };
    // Blanks after a word stamp are dropped, and a word keeps the blank after it. Text before the
    // first word stamp is a word at the line's time. A word ends where the next one starts, or at
    // the next line's time, or at -1 when nothing follows. An empty word leaves a gap, and an end
    // stamp after the last word closes it.
    const QList<Case> cases = {
        {"an enhanced line",
         "[00:12.00] <00:12.00> When <00:12.40> the <00:12.70> night\n[00:14.00]next",
         {{12000,
           "When the night",
           {{12000, 12400, "When "}, {12400, 12700, "the "}, {12700, 14000, "night"}},
           {}},
          {14000, "next"}}},
        {"syllables without blanks, and an end stamp",
         "[00:01.00]<00:01.00>Hel<00:01.20>lo <00:01.50>world<00:02.00>",
         {{1000,
           "Hello world",
           {{1000, 1200, "Hel"}, {1200, 1500, "lo "}, {1500, 2000, "world"}},
           {}}}},
        {"words before the first word stamp are sung at the line's time",
         "[00:05.00]Oh <00:05.50>yeah",
         {{5000, "Oh yeah", {{5000, 5500, "Oh "}, {5500, -1, "yeah"}}, {}}}},
        {"a stamp with no words after it leaves a pause",
         "[00:01.00]<00:01.00>one <00:01.40> <00:02.00>two\n[00:05.00]x",
         {{1000, "one two", {{1000, 1400, "one "}, {2000, 5000, "two"}}, {}}, {5000, "x"}}},
        {"stamps out of order take the time of the word before",
         "[00:10.00]<00:10.00>one <00:11.00>two <00:10.50>three <00:12.00>four\n[00:20.00]x",
         {{10000,
           "one two three four",
           {{10000, 11000, "one "},
            {11000, 11000, "two "},
            {11000, 12000, "three "},
            {12000, 20000, "four"}},
           {}},
          {20000, "x"}}},
        {"a word stamp after the next line's time",
         "[00:10.00]<00:10.00>one <00:25.00>two\n[00:20.00]next",
         {{10000, "one two", {{10000, 10000, "one "}, {10000, 20000, "two"}}, {}},
          {20000, "next"}}},
        {"a word stamp before its line's time",
         "[00:10.00]<00:09.00>early <00:10.50>on",
         {{10000, "early on", {{10000, 10500, "early "}, {10500, -1, "on"}}, {}}}},
        {"an end before its word is no end",
         "[00:01.00]<00:01.00>one <00:00.50> <00:01.50>two",
         {{1000, "one two", {{1000, 1500, "one "}, {1500, -1, "two"}}, {}}}},
        {"malformed word stamps are text of the word before",
         "[00:01.00]<00:01.00>a <00:61.00>b <aa:bb>c <00:02.00 d <1:2>e <00:03.00>f",
         {{1000,
           "a <00:61.00>b <aa:bb>c <00:02.00 d <1:2>e f",
           {{1000, 3000, "a <00:61.00>b <aa:bb>c <00:02.00 d <1:2>e "}, {3000, -1, "f"}},
           {}}}},
        {"a line with only malformed word stamps is a whole line",
         "[00:01.00]<00:61.00> x <y>",
         {{1000, "<00:61.00> x <y>"}}},
        {"companions with one stamp",
         "[00:01.00]Hello\n[00:01.00]Bonjour\n[00:01.00]Hallo\n[00:03.00]Bye",
         {{1000, "Hello", {}, {{"Bonjour", {}}, {"Hallo", {}}}}, {3000, "Bye"}}},
        {"companions written apart and out of order",
         "[00:03.00]Bye\n[00:01.00]Hello\n[00:03.00]Au revoir\n[00:01.00]Bonjour",
         {{1000, "Hello", {}, {{"Bonjour", {}}}}, {3000, "Bye", {}, {{"Au revoir", {}}}}}},
        {"a chorus sung twice with its translation",
         "[00:10.00][00:50.00]La la\n[00:10.00][00:50.00]Tra la",
         {{10000, "La la", {}, {{"Tra la", {}}}}, {50000, "La la", {}, {{"Tra la", {}}}}}},
        {"a time written twice on one line is one line",
         "[00:01.00][00:01.00]once",
         {{1000, "once"}}},
        {"the word stamps of a line sung twice move with each time",
         "[00:10.00][00:50.00]<00:10.00>La <00:10.50>la",
         {{10000, "La la", {{10000, 10500, "La "}, {10500, 50000, "la"}}, {}},
          {50000, "La la", {{50000, 50500, "La "}, {50500, -1, "la"}}, {}}}},
        {"word stamps written for the second time",
         "[00:10.00][00:50.00]<00:50.00>La <00:50.50>la",
         {{10000, "La la", {{10000, 10500, "La "}, {10500, 50000, "la"}}, {}},
          {50000, "La la", {{50000, 50500, "La "}, {50500, -1, "la"}}, {}}}},
        {"a companion timed word by word",
         "[00:01.00]<00:01.00>Hi <00:01.50>there\n[00:01.00]<00:01.00>Sa<00:01.30>lut\n"
         "[00:02.00]x",
         {{1000,
           "Hi there",
           {{1000, 1500, "Hi "}, {1500, 2000, "there"}},
           {{"Salut", {{1000, 1300, "Sa"}, {1300, 2000, "lut"}}}}},
          {2000, "x"}}},
    };
    // A word stamp earlier than the word before, or later than the next line, takes the time of
    // the word before. One earlier than its line takes the line's time, and an end stamp before
    // its word is ignored. Stamps such as <00:61.00> or <1:2> stay text of the word before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LrcDocument document = lrc::parse(QString::fromUtf8(c.text));
        // Lines that share a time become one line with companions after sorting. Word stamps move
        // with each copy of a line by the difference between times, so <00:50.00> words give 10000
        // for the first copy. A companion's words end at the next line's time.
        EXPECT_EQ(document.lines, c.lines);
        EXPECT_TRUE(document.untimed.isEmpty());
    }
}

TEST(Lrc, TheWordSungAndWhenTheNextChangeComes)
{
    // whole line has no word stamps, and late starts at 5500, after its line's 5000.
    LrcDocument document = lrc::parse(QStringLiteral(
        "[00:01.00]<00:01.00>When <00:01.40>the <00:01.70>night\n[00:03.00]whole line\n"
        "[00:05.00]<00:05.50>late <00:06.00>start"));
    struct Case {
        qint64 position;
        int line;
        int word;
        qsizetype sung;
        qint64 next;
    };
    // Each row is a position with its line, its word, the characters sung through that word and
    // the next change. sungLength counts through the word: When is 5, When the 9, the whole 14.
    // Before a line's first word, or on a line with none, the word is -1. Past the last word of
    // the last line the next change is -1.
    const Case cases[] = {
        {0, -1, -1, 0, 1000},   {1000, 0, 0, 5, 1400},  {1399, 0, 0, 5, 1400},
        {1400, 0, 1, 9, 1700},  {2999, 0, 2, 14, 3000}, {3000, 1, -1, 0, 5000},
        {5200, 2, -1, 0, 5500}, {5500, 2, 0, 5, 6000},  {7000, 2, 1, 10, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(lrc::currentLine(document, c.position), c.line);
        const int word = lrc::currentWord(document, c.line, c.position);
        EXPECT_EQ(word, c.word);
        if (c.line >= 0) {
            EXPECT_EQ(lrc::sungLength(document.lines[c.line], word), c.sung);
        }
        EXPECT_EQ(lrc::nextChangeMs(document, c.position), c.next);
    }
    EXPECT_EQ(document.lines[0].text.left(lrc::sungLength(document.lines[0], 1)),
              QStringLiteral("When the "));
    EXPECT_EQ(lrc::currentWord(document, 3, 6000), -1);
    EXPECT_EQ(lrc::currentWord(document, -1, 6000), -1);

    // A positive offset shows words earlier, as it does lines.
    document.offsetMs = 300;
    // With +300, 1100 counts as 1400, word 1, and the next change, 1700 in the lyrics, comes back
    // as 1400 in play time. With -300, 1600 counts as 1300, word 0, and 1400 comes back as 1700.
    EXPECT_EQ(lrc::currentWord(document, 0, 1100), 1);
    EXPECT_EQ(lrc::nextChangeMs(document, 1100), 1400);
    document.offsetMs = -300;
    EXPECT_EQ(lrc::currentWord(document, 0, 1600), 0);
    EXPECT_EQ(lrc::nextChangeMs(document, 1600), 1700);
}

TEST(Lrc, WritesWordsAndCompanionsAsTheyCame)
{
    const LrcDocument document =
        lrc::parse(QStringLiteral("[00:12.00] <00:12.00> When <00:12.40> the <00:12.70> night\n"
                                  "[00:12.00]Quand la nuit\n"
                                  "[00:14.00]<00:14.00>one <00:14.40><00:15.00>two<00:15.50>\n"
                                  "[00:16.00]whole"));
    const QByteArray written = lrc::write({}, document);
    // Blanks around word stamps are not written back, and a companion follows its line with the
    // same stamp. An empty word and a closing end stamp are kept as they came.
    EXPECT_EQ(written, "[00:12.00]<00:12.00>When <00:12.40>the <00:12.70>night\n"
                       "[00:12.00]Quand la nuit\n"
                       "[00:14.00]<00:14.00>one <00:14.40><00:15.00>two<00:15.50>\n"
                       "[00:16.00]whole\n");
    // timedLines moves every stamp 500 ms earlier, line and words alike: 12000 becomes 11500.
    EXPECT_EQ(lrc::timedLines(document, 500).first(),
              QStringLiteral("[00:11.50]<00:11.50>When <00:11.90>the <00:12.20>night"));

    // What is written reads back as what was read.
    const char *texts[] = {
        "[00:01.00]<00:01.00>Hel<00:01.20>lo <00:01.50>world<00:02.00>\n[00:01.00]Salut\n",
        "[00:10.00][00:50.00]<00:10.00>La <00:10.50>la\n[00:10.00][00:50.00]Tra la\n",
        "[00:05.00]Oh <00:05.50>yeah\n[00:07.00]<00:06.00>back <00:09.00>on\n[00:08.00]x\nloose\n",
        "[offset:+250]\n[00:01.00]<00:01.00>a <00:61.00>b <00:02.00>c\n",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        const LrcDocument read = lrc::parse(QString::fromUtf8(text));
        const LrcDocument back =
            lrc::parse(QString::fromUtf8(lrc::write({{}, {}, {}, 0, read.offsetMs}, read)));
        EXPECT_EQ(back.lines, read.lines);
        EXPECT_EQ(back.untimed, read.untimed);
        EXPECT_EQ(back.offsetMs, read.offsetMs);
    }
}

TEST(Lrc, PlainLinesLoseEveryStamp)
{
    QString longLine;
    for (int i = 0; i < 100000; ++i)
        longLine += lrc::stamp(i * 10);
    QString manyWords = QStringLiteral("[00:01.00]");
    for (int i = 0; i < 100000; ++i)
        manyWords += lrc::wordStamp(1000 + i) + QStringLiteral("la ");
    // The input joins a tag, an enhanced line, a companion ending in \r\n, an untimed line, 100000
    // stamps before words, and 100000 word stamps; the tag gives nothing, so five lines remain.
    const QStringList lines = lrc::plainLines(
        QStringLiteral("[ti:T]\n[00:01.00] <00:01.00> When <00:01.40> the <00:01.70> night\n"
                       "[00:02.00]Quand la nuit\r\nloose <00:03.00>text\n") +
        longLine + QStringLiteral("words\n") + manyWords);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("When the night"));
    EXPECT_EQ(lines[1], QStringLiteral("Quand la nuit"));
    EXPECT_EQ(lines[2], QStringLiteral("loose <00:03.00>text"));
    EXPECT_EQ(lines[3], QStringLiteral("words"));
    // Each of the 100000 words is la and a blank; the last blank is trimmed, leaving 300000 - 1
    // characters.
    EXPECT_EQ(lines[4].size(), 100000 * 3 - 1);
    EXPECT_FALSE(lines[4].contains(u'<'));

    // The same line read: its words up to the cap, the rest of its text with the last of them.
    const LrcDocument document = lrc::parse(manyWords);
    ASSERT_EQ(document.lines.size(), 1);
    // Past kMaxWordsPerLine the text goes on in the last word, so the line's text still matches
    // the plain line, and sungLength of that word is its whole length.
    EXPECT_EQ(document.lines[0].words.size(), lrc::kMaxWordsPerLine);
    EXPECT_EQ(document.lines[0].text, lines[4]);
    EXPECT_EQ(lrc::sungLength(document.lines[0], lrc::kMaxWordsPerLine - 1), lines[4].size());
}

// Words from another timing of the same lines (LRCLIB's lyricsfile) laid on lines timed whole.
TEST(Lrc, WordsAreLaidOnTheLinesTheyTime)
{
    const LrcDocument timed =
        lrc::parse(QStringLiteral("[00:01.004]<00:01.004>When <00:01.40>the <00:01.70>night\n"
                                  "[00:01.004]<00:01.004>Quand <00:01.50>la nuit\n"
                                  "[00:03.00]<00:03.00>other <00:03.50>words\n"
                                  "[00:05.00]<00:05.00>far <00:05.50>off"));
    // The offset of the lines kept, and the double blank in When  the night does not stop the
    // match; that text comes out with one blank. The words keep their own times, such as 1004 from
    // three fraction digits.
    const LrcDocument document = lrc::withWords(
        lrc::parse(QStringLiteral("[offset:+100]\n[00:01.00]When  the night\n[00:01.00]Quand la "
                                  "nuit\n[00:03.00]Not these\n[00:04.00]far off\n[00:06.00]end")),
        timed);
    // Not these differs in text and gets no words. far off has the same text but a second between
    // the timings, and gets none either. The companion gets the words of the timed companion.
    const QList<LrcLine> expected = {
        {1000,
         "When the night",
         {{1004, 1400, "When "}, {1400, 1700, "the "}, {1700, 3000, "night"}},
         {{"Quand la nuit", {{1004, 1500, "Quand "}, {1500, 3000, "la nuit"}}}}},
        {3000, "Not these"},
        {4000, "far off"},
        {6000, "end"},
    };
    EXPECT_EQ(document.lines, expected);
    EXPECT_EQ(document.offsetMs, 100);
}

} // namespace
