#include "results/resultcollector.h"

#include "search/optionflags.h"
#include "search/searchstate.h"
#include "search/sourcetable.h"
#include "support/fakesearchview.h"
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
        state.searchIdle = false;
        state.artist = QStringLiteral("Some Band");
        state.song = QStringLiteral("Hello, World");
        collector.setView(&view);
    }

    QString label(int index) const { return table.row(index).label; }

    SearchState state;
    SourceTable table;
    OptionFlags options;
    FakeSearchView view;
    ResultCollector collector{state, table, options};
};

TEST_F(ResultCollectorTest, PageSitesListOneHighRowEachAndShowTheFirst)
{
    const char *fixtures[] = {"source0.html", "source1.html", "source2.html", "", "source4.html"};
    for (int i : {2, 0, 4, 1}) {
        state.slots[i].replyText = fixtureText(QString::fromLatin1(fixtures[i]));
        EXPECT_TRUE(collector.extractReply(i));
        EXPECT_TRUE(state.slots[i].replyText.isEmpty());
        EXPECT_FALSE(state.slots[i].lyrics.isEmpty());
    }
    ASSERT_EQ(view.rows.size(), 4);
    const int order[] = {2, 0, 4, 1};
    for (int row = 0; row < 4; ++row) {
        const SearchResult &result = view.rows[row];
        EXPECT_EQ(result.engine, label(order[row]));
        EXPECT_EQ(result.relevancy, QStringLiteral("High"));
        EXPECT_EQ(result.artist, QStringLiteral("Some Band"));
        EXPECT_EQ(result.song, QStringLiteral("Hello, World"));
        EXPECT_EQ(result.id, QStringLiteral("0"));
        EXPECT_EQ(state.slots[order[row]].resultRelevancy, QStringLiteral("High"));
        EXPECT_EQ(state.slots[order[row]].resultArtist, QStringLiteral("Some Band"));
    }
    EXPECT_EQ(view.lyrics, state.slots[2].lyrics) << "the first row's lyrics, shown at once";
    EXPECT_EQ(collector.lyricsOfRow(label(4), QStringLiteral("0")), state.slots[4].lyrics);
}

TEST_F(ResultCollectorTest, ASourceThatFoundNothingStillCounts)
{
    state.slots[1].replyText = fixtureText(QStringLiteral("source1-unclosed.html"));
    state.slots[0].replyText = fixtureText(QStringLiteral("not-found.html"));
    EXPECT_TRUE(collector.extractReply(1));
    EXPECT_TRUE(collector.extractReply(0));
    EXPECT_TRUE(view.rows.isEmpty());
    EXPECT_TRUE(state.slots[1].lyrics.isEmpty());
}

TEST_F(ResultCollectorTest, RowsAreRecordedByEngineWithUnknownForBlanks)
{
    state.listingMatches[7].lyrics = QStringLiteral("seventh");
    collector.addResultRow(label(3), QStringLiteral("Medium"), QStringLiteral("   "),
                           QStringLiteral("Song"), QStringLiteral("7"));
    collector.addResultRow(label(1), QStringLiteral("High"), QStringLiteral("Band"), QString(),
                           QStringLiteral("0"));

    ASSERT_EQ(view.rows.size(), 2);
    EXPECT_EQ(view.rows[0].artist, QStringLiteral("Unknown"));
    EXPECT_EQ(view.rows[1].song, QStringLiteral("Unknown"));
    EXPECT_EQ(state.listingMatches[7].artist, QStringLiteral("Unknown"));
    EXPECT_EQ(state.listingMatches[7].song, QStringLiteral("Song"));
    EXPECT_EQ(state.listingMatches[7].relevancy, QStringLiteral("Medium"));
    EXPECT_EQ(state.slots[1].resultSong, QStringLiteral("Unknown"));
    EXPECT_EQ(state.slots[1].resultArtist, QStringLiteral("Band"));
    EXPECT_EQ(view.lyrics, QStringLiteral("seventh")) << "a first listing row shows its slot";
}

TEST_F(ResultCollectorTest, SortingByRelevancyPutsAHighRowAboveMediumOnes)
{
    for (const bool sort : {true, false}) {
        view.rows.clear();
        options.sortByRelevancy = sort;
        collector.addResultRow(label(3), QStringLiteral("Medium"), QStringLiteral("a"),
                               QStringLiteral("s"), QStringLiteral("1"));
        collector.addResultRow(label(3), QStringLiteral("Medium"), QStringLiteral("b"),
                               QStringLiteral("s"), QStringLiteral("2"));
        collector.addResultRow(label(0), QStringLiteral("High"), QStringLiteral("c"),
                               QStringLiteral("s"), QStringLiteral("0"));
        ASSERT_EQ(view.rows.size(), 3);
        EXPECT_EQ(view.rows[0].relevancy, sort ? QStringLiteral("High") : QStringLiteral("Medium"));
    }
}

TEST_F(ResultCollectorTest, NothingIsListedWhileNoSearchRuns)
{
    state.searchIdle = true;
    state.slots[0].replyText = fixtureText(QStringLiteral("source0.html"));
    EXPECT_TRUE(collector.extractReply(0));
    collector.addResultRow(label(1), QStringLiteral("High"), QStringLiteral("a"),
                           QStringLiteral("b"), QStringLiteral("0"));
    EXPECT_TRUE(view.rows.isEmpty());
    EXPECT_TRUE(view.lyrics.isEmpty());
    EXPECT_TRUE(state.slots[1].resultArtist.isEmpty());
}

} // namespace
