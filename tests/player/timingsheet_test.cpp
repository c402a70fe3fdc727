/*
 * Tests TimingSheet, which holds lyric lines that each carry a millisecond stamp, with -1 for
 * none, and a current line. The tests cover how lyrics become lines, how stamping advances the
 * current line, how nudges and edits move stamps and lines, how a position maps to the line sung,
 * and how the sheet becomes an LRC document. The lines helper builds the expected lists from (ms,
 * text) pairs, and PrintTo lets a failure show them.
 */
#include "player/timingsheet.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

namespace melvane {

// Lines show readably in gtest's messages.
void PrintTo(const TimedLine &line, std::ostream *out)
{
    *out << line.ms << ' ' << '"' << line.text.toStdString() << '"';
}

} // namespace melvane

using namespace melvane;

namespace {

// Builds expected lines from (ms, text) pairs, with -1 for no stamp. TimedLine takes the text
// first, then the ms.
QList<TimedLine> lines(std::initializer_list<std::pair<qint64, const char *>> rows)
{
    QList<TimedLine> made;
    for (const auto &[ms, text] : rows)
        made.append({QString::fromUtf8(text), ms});
    return made;
}

TEST(TimingSheetTest, PlainLyricsBecomeUnstampedLinesAndTimedOnesKeepTheirStamps)
{
    struct Row {
        const char *name;
        const char *text;
        QList<TimedLine> lines;
    };
    // In the LRC row, the +250 offset is taken off each stamp: 1000 becomes 750, 5000 becomes 4750
    // and 7000 becomes 6750. In the next row, 500 minus 900 would be -400, so the stamp stops at
    // 0.
    const Row rows[] = {
        {"plain, CR LF, blank edges dropped, inner blank kept",
         "\r\n  One \r\nTwo\r\n\r\nThree\r\n\r\n",
         lines({{-1, "One"}, {-1, "Two"}, {-1, ""}, {-1, "Three"}})},
        {"LRC: tags gone, time order, offset applied, untimed after",
         "[ar:A]\n[offset:+250]\n[00:05.00]Two\n[00:01.00]One\n[00:07.00]\nloose\n",
         lines({{750, "One"}, {4750, "Two"}, {6750, ""}, {-1, "loose"}})},
        {"an offset never makes a stamp negative", "[offset:+900]\n[00:00.50]Early\n",
         lines({{0, "Early"}})},
        {"nothing", "", {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const TimingSheet sheet = TimingSheet::fromLyrics(QString::fromUtf8(row.text));
        EXPECT_EQ(sheet.lines(), row.lines);
        // A sheet from lyrics always starts at its first line, whatever stamps it holds.
        EXPECT_EQ(sheet.current(), 0);
    }
}

TEST(TimingSheetTest, StampsGoLineByLineAndComeBackOneAtATime)
{
    TimingSheet sheet = TimingSheet::fromLyrics(u"One\nTwo\nThree");
    EXPECT_TRUE(sheet.stamp(1000));
    EXPECT_TRUE(sheet.stamp(2500));
    EXPECT_EQ(sheet.current(), 2);
    EXPECT_EQ(sheet.lines(), lines({{1000, "One"}, {2500, "Two"}, {-1, "Three"}}));
    EXPECT_EQ(sheet.unstampedCount(), 1);

    // takeBack steps back one line and clears that line's stamp.
    EXPECT_TRUE(sheet.takeBack());
    EXPECT_EQ(sheet.current(), 1);
    EXPECT_EQ(sheet.lines(), lines({{1000, "One"}, {-1, "Two"}, {-1, "Three"}}));
    EXPECT_TRUE(sheet.stamp(2600));
    EXPECT_TRUE(sheet.stamp(-40)) << "a position before the song is its start";
    EXPECT_EQ(sheet.lines().at(2).ms, 0);
    EXPECT_FALSE(sheet.stamp(9000)) << "every line is past";
    // The current index may equal the line count, one past the last line.
    EXPECT_EQ(sheet.current(), 3);

    // A line chosen again is stamped anew.
    sheet.setCurrent(1);
    EXPECT_TRUE(sheet.stamp(2700));
    EXPECT_EQ(sheet.lines().at(1).ms, 2700);

    TimingSheet start = TimingSheet::fromLyrics(u"One");
    EXPECT_FALSE(start.takeBack()) << "nothing before the first line";
}

TEST(TimingSheetTest, NudgesMoveTheLineJustStampedOrTheCurrentOne)
{
    TimingSheet sheet = TimingSheet::fromLyrics(u"One\nTwo\nThree");
    EXPECT_EQ(sheet.nudgeTarget(), -1) << "nothing stamped";
    sheet.stamp(1000);
    EXPECT_EQ(sheet.nudgeTarget(), 0) << "the line just stamped";
    EXPECT_TRUE(sheet.nudge(sheet.nudgeTarget(), -100));
    EXPECT_EQ(sheet.lines().at(0).ms, 900);
    sheet.setCurrent(0);
    EXPECT_EQ(sheet.nudgeTarget(), 0) << "the current line when it has a stamp";
    // From 900, a nudge of -1000 would give -100, so the stamp stops at 0.
    EXPECT_TRUE(sheet.nudge(0, -1000));
    EXPECT_EQ(sheet.lines().at(0).ms, 0) << "never before the song";
    EXPECT_FALSE(sheet.nudge(1, 100)) << "no stamp to move";
    // An index past the end is refused as well.
    EXPECT_FALSE(sheet.nudge(7, 100));
}

TEST(TimingSheetTest, TheLineSungIsTheLatestStampThatHasCome)
{
    TimingSheet sheet = TimingSheet::fromLyrics(u"A\nB\nC\nD");
    sheet.stamp(1000);
    sheet.stamp(3000);
    sheet.stamp(3000); // a companion: the same time
    struct Row {
        qint64 ms;
        int line;
        qint64 next;
    };
    const Row rows[] = {{0, -1, 1000},   {999, -1, 1000}, {1000, 0, 3000},
                        {2999, 0, 3000}, {3000, 2, -1},   {99000, 2, -1}};
    for (const Row &row : rows) {
        EXPECT_EQ(sheet.lineAt(row.ms), row.line) << row.ms;
        EXPECT_EQ(sheet.nextStampAfter(row.ms), row.next) << row.ms;
    }
}

TEST(TimingSheetTest, LinesAreAddedChangedAndRemovedAroundTheCurrentOne)
{
    TimingSheet sheet = TimingSheet::fromLyrics(u"One\nTwo\nThree");
    sheet.stamp(1000);
    sheet.stamp(2000);
    // The new blank line at 0 shifts every line down, and the current index moves with them from 2
    // to 3.
    sheet.insertLine(0);
    EXPECT_EQ(sheet.current(), 3) << "still the line after the last stamp";
    sheet.setText(0, QStringLiteral("Zero"));
    // Removing the stamped "One", now at index 1, brings the current index back to 2.
    sheet.removeLine(1);
    EXPECT_EQ(sheet.current(), 2);
    EXPECT_EQ(sheet.lines(), lines({{-1, "Zero"}, {2000, "Two"}, {-1, "Three"}}));
    // Removing "Three" leaves two lines, with current equal to the size. Index 5 is past the end
    // and changes nothing.
    sheet.removeLine(2);
    sheet.removeLine(5);
    EXPECT_EQ(sheet.current(), 2);
    EXPECT_EQ(sheet.size(), 2);
}

TEST(TimingSheetTest, TheDocumentHoldsTheStampedLinesInTimeOrderAndTheRestUntimed)
{
    TimingSheet sheet = TimingSheet::fromLyrics(u"One\n\nTwo \nThree\n\nFour");
    sheet.stamp(5000);
    sheet.stamp(7000);   // the empty line: a pause
    sheet.stamp(4000);   // out of order after a slip
    sheet.setCurrent(4); // the empty line before "Four" is left alone
    // Stamped lines come out in time order, so "Two" at 4000 comes before "One" at 5000. The
    // unstamped "Three" and "Four" become untimed, and the unstamped empty line is left out.
    const LrcDocument document = sheet.document();
    EXPECT_EQ(document.lines, (QList<LrcLine>{{4000, QStringLiteral("Two")},
                                              {5000, QStringLiteral("One")},
                                              {7000, QString()}}));
    EXPECT_EQ(document.untimed, (QStringList{QStringLiteral("Three"), QStringLiteral("Four")}));
    EXPECT_EQ(document.offsetMs, 0);
    EXPECT_EQ(sheet.unstampedCount(), 2);
    EXPECT_EQ(sheet.stampedCount(), 3);
    // A length of 61 s is written as [length:01:01]. The timed lines follow as [mm:ss.cc], and
    // then the untimed lines come plain.
    EXPECT_EQ(lrc::write({QStringLiteral("A"), QStringLiteral("T"), {}, 61, 0}, document),
              "[ar:A]\n[ti:T]\n[length:01:01]\n[00:04.00]Two\n[00:05.00]One\n[00:07.00]\nThree\n"
              "Four\n");
}

} // namespace
