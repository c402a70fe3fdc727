/*
 * Tests ResultCollector, which cuts lyrics out of the page replies held in SearchState slots and
 * hands result rows to a row sink in arrival order while counting them per source. The fixture
 * marks a search as running and names its artist and song, which page rows take as their names;
 * its sink appends every row to rows. extractPage empties a slot's reply and fills that slot's
 * lyrics. While no search runs, pages are still cut but nothing is listed or counted.
 */
#include "results/resultcollector.h"

#include "model/searchstate.h"
#include "model/sourcetable.h"
#include "support/fixtures.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

using namespace melvane;
using namespace melvane::test;

namespace {

class ResultCollectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Rows are dropped while no search runs, so each test starts with one running.
        state.searchIdle = false;
        state.artist = QStringLiteral("Some Band");
        state.song = QStringLiteral("Hello, World");
        collector.setRowSink([this](const SearchResult &row) { rows.append(row); });
    }

    QString label(int index) const { return table.row(index).label; }

    SearchState state;
    SourceTable table;
    // state and table are declared before collector, so they are constructed before it binds to
    // them.
    ResultCollector collector{state, table};
    QList<SearchResult> rows; // as the collector handed them on, in order
};

TEST_F(ResultCollectorTest, PageSitesListOneHighRowEachWithItsLyrics)
{
    // Index 3 has no page fixture and is never fed, and the slots are fed out of order, so the
    // rows' order shows arrival order and not source order.
    const char *fixtures[] = {"source0.html", "source1.html", "source2.html", "", "source4.html"};
    for (int i : {2, 0, 4, 1}) {
        SCOPED_TRACE(i);
        state.slots[i].replyText = fixtureText(QString::fromLatin1(fixtures[i]));
        EXPECT_TRUE(collector.extractPage(i));
        EXPECT_TRUE(state.slots[i].replyText.isEmpty());
        EXPECT_FALSE(state.slots[i].lyrics.isEmpty());
        EXPECT_EQ(collector.rowsOf(i), 1);
    }
    ASSERT_EQ(rows.size(), 4);
    const int order[] = {2, 0, 4, 1};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        const SearchResult &result = rows[row];
        EXPECT_EQ(result.engine, label(order[row]));
        EXPECT_EQ(result.relevancy, QStringLiteral("High"));
        EXPECT_EQ(result.artist, QStringLiteral("Some Band"));
        EXPECT_EQ(result.song, QStringLiteral("Hello, World"));
        EXPECT_EQ(result.id, QStringLiteral("0"));
        EXPECT_EQ(state.slots[order[row]].resultRelevancy, QStringLiteral("High"));
        EXPECT_EQ(state.slots[order[row]].resultArtist, QStringLiteral("Some Band"));
    }
    // Rows are looked up by engine label and id; a page row's id is 0 and its lyrics are the
    // slot's cut text.
    EXPECT_EQ(collector.lyricsOfRow(rows[0].engine, rows[0].id), state.slots[2].lyrics)
        << "the first row's lyrics, which the lyrics window shows at once";
    EXPECT_EQ(collector.lyricsOfRow(label(4), QStringLiteral("0")), state.slots[4].lyrics);
    EXPECT_EQ(collector.rowsOf(3), 0);
}

TEST_F(ResultCollectorTest, APageWithoutLyricsListsNothing)
{
    // An unclosed lyrics block and a not-found page both fail to cut, so no row is listed or
    // counted and no lyrics are kept.
    state.slots[1].replyText = fixtureText(QStringLiteral("source1-unclosed.html"));
    state.slots[0].replyText = fixtureText(QStringLiteral("not-found.html"));
    EXPECT_FALSE(collector.extractPage(1));
    EXPECT_FALSE(collector.extractPage(0));
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_TRUE(state.slots[1].lyrics.isEmpty());
    EXPECT_EQ(collector.rowsOf(0), 0);
    EXPECT_EQ(collector.rowsOf(1), 0);
}

TEST_F(ResultCollectorTest, RowsAreRecordedByEngineWithUnknownForBlanks)
{
    // Id 7 from source 3 is recorded in listingMatches[7], while id 0 from source 1 fills
    // slots[1]; a blank-only artist and an empty song are both stored and listed as Unknown.
    state.listingMatches[7].lyrics = QStringLiteral("seventh");
    collector.addResultRow(label(3), QStringLiteral("Medium"), QStringLiteral("   "),
                           QStringLiteral("Song"), QStringLiteral("7"));
    collector.addResultRow(label(1), QStringLiteral("High"), QStringLiteral("Band"), QString(),
                           QStringLiteral("0"));

    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].artist, QStringLiteral("Unknown"));
    EXPECT_EQ(rows[1].song, QStringLiteral("Unknown"));
    EXPECT_EQ(state.listingMatches[7].artist, QStringLiteral("Unknown"));
    EXPECT_EQ(state.listingMatches[7].song, QStringLiteral("Song"));
    EXPECT_EQ(state.listingMatches[7].relevancy, QStringLiteral("Medium"));
    EXPECT_EQ(state.slots[1].resultSong, QStringLiteral("Unknown"));
    EXPECT_EQ(state.slots[1].resultArtist, QStringLiteral("Band"));
    EXPECT_EQ(collector.lyricsOfRow(rows[0].engine, rows[0].id), QStringLiteral("seventh"))
        << "a listing row's lyrics are its slot's";
}

// Sorting is the listener's: the lyrics window's test shows it.
TEST_F(ResultCollectorTest, RowsGoOnInArrivalOrderAndAreCountedPerSource)
{
    collector.addResultRow(label(3), QStringLiteral("Medium"), QStringLiteral("a"),
                           QStringLiteral("s"), QStringLiteral("1"));
    collector.addResultRow(label(3), QStringLiteral("Medium"), QStringLiteral("b"),
                           QStringLiteral("s"), QStringLiteral("2"));
    collector.addResultRow(label(0), QStringLiteral("High"), QStringLiteral("c"),
                           QStringLiteral("s"), QStringLiteral("0"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].relevancy, QStringLiteral("Medium"));
    EXPECT_EQ(rows[0].artist, QStringLiteral("a"));
    EXPECT_EQ(rows[1].artist, QStringLiteral("b"));
    EXPECT_EQ(rows[2].relevancy, QStringLiteral("High"));
    EXPECT_EQ(collector.rowsOf(3), 2);
    EXPECT_EQ(collector.rowsOf(0), 1);

    // resetRowCounts zeroes the per-source counts, but rows already handed on stay with the sink.
    collector.resetRowCounts();
    EXPECT_EQ(collector.rowsOf(3), 0);
    EXPECT_EQ(collector.rowsOf(0), 0);
}

TEST_F(ResultCollectorTest, NothingIsListedWhileNoSearchRuns)
{
    // With searchIdle set, extractPage still cuts and returns true, but neither it nor
    // addResultRow lists, counts or records a row.
    state.searchIdle = true;
    state.slots[0].replyText = fixtureText(QStringLiteral("source0.html"));
    EXPECT_TRUE(collector.extractPage(0)) << "the page is still cut";
    collector.addResultRow(label(1), QStringLiteral("High"), QStringLiteral("a"),
                           QStringLiteral("b"), QStringLiteral("0"));
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_TRUE(state.slots[1].resultArtist.isEmpty());
    EXPECT_EQ(collector.rowsOf(0), 0);
    EXPECT_EQ(collector.rowsOf(1), 0);
}

} // namespace
