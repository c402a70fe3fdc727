/*
 * Tests ResultStore, which keeps each match under a RowKey of source and number, records names and
 * relevancy on addResultRow, and hands rows to a sink in arrival order while counting them per
 * source. The first tests drive the store directly; PageRowsTest runs whole searches through
 * EngineFixture against scripted sites and reads the engine's rows and results. Rows are told
 * apart by key alone, so lyricsOf finds the right match even when two sources share a label. clear
 * drops both the counts and the matches.
 */
#include "results/resultstore.h"

#include "model/searchstate.h"
#include "model/sourcetable.h"
#include "support/enginefixture.h"
#include "support/fixtures.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

using namespace melvane;
using namespace melvane::test;

namespace {

class ResultStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state.searchIdle = false;
        store.setRowSink([this](const SearchResult &row) { rows.append(row); });
    }

    QString label(int index) const { return table.row(index).label; }

    SearchState state;
    SourceTable table;
    ResultStore store{state, table};
    QList<SearchResult> rows; // as the store handed them on, in order
};

TEST_F(ResultStoreTest, RowsCarryTheirKeyAndUnknownForBlankNames)
{
    // match gives a writable entry before any row exists, so lyrics can be set first. id() is the
    // key's number as text, and a key whose lyrics were never set gives an empty string.
    store.match({3, 7}).lyrics = QStringLiteral("seventh");
    store.addResultRow({3, 7}, QStringLiteral("Medium"), QStringLiteral("   "),
                       QStringLiteral("Song"));
    store.addResultRow({1, 0}, QStringLiteral("High"), QStringLiteral("Band"), QString());

    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].key, (RowKey{3, 7}));
    EXPECT_EQ(rows[0].engine, label(3));
    EXPECT_EQ(rows[0].id(), QStringLiteral("7"));
    EXPECT_EQ(rows[0].artist, QStringLiteral("Unknown"));
    EXPECT_EQ(rows[1].song, QStringLiteral("Unknown"));
    EXPECT_EQ(store.find({3, 7})->artist, QStringLiteral("Unknown"));
    EXPECT_EQ(store.find({3, 7})->relevancy, QStringLiteral("Medium"));
    EXPECT_EQ(store.find({1, 0})->song, QStringLiteral("Unknown"));
    EXPECT_EQ(store.lyricsOf(rows[0]), QStringLiteral("seventh"));
    EXPECT_EQ(store.lyricsOf(rows[1]), QString());
}

// Two sources may share a label; rows are told apart by their key alone.
TEST_F(ResultStoreTest, RowsOfOneLabelAreToldApartByTheirKey)
{
    // Both sources get the label Same, so only the keys {0, 0} and {1, 0} separate the two rows,
    // and each row must still find its own lyrics.
    DeploymentConfig config = DeploymentConfig::defaults();
    config.sources[0].label = config.sources[1].label = QStringLiteral("Same");
    const SourceTable twins(config);
    ResultStore shared(state, twins);
    shared.match({0, 0}).lyrics = QStringLiteral("zero");
    shared.match({1, 0}).lyrics = QStringLiteral("one");
    QList<SearchResult> listed;
    shared.setRowSink([&listed](const SearchResult &row) { listed.append(row); });
    shared.addResultRow({0, 0}, QStringLiteral("High"), QStringLiteral("a"), QStringLiteral("b"));
    shared.addResultRow({1, 0}, QStringLiteral("High"), QStringLiteral("a"), QStringLiteral("b"));
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(shared.lyricsOf(listed[0]), QStringLiteral("zero"));
    EXPECT_EQ(shared.lyricsOf(listed[1]), QStringLiteral("one"));
}

// Sorting is the listener's: the lyrics window's test shows it.
TEST_F(ResultStoreTest, RowsGoOnInArrivalOrderAndAreCountedPerSource)
{
    store.addResultRow({3, 1}, QStringLiteral("Medium"), QStringLiteral("a"), QStringLiteral("s"));
    store.addResultRow({3, 2}, QStringLiteral("Medium"), QStringLiteral("b"), QStringLiteral("s"));
    store.addResultRow({0, 0}, QStringLiteral("High"), QStringLiteral("c"), QStringLiteral("s"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].artist, QStringLiteral("a"));
    EXPECT_EQ(rows[1].artist, QStringLiteral("b"));
    EXPECT_EQ(rows[2].relevancy, QStringLiteral("High"));
    EXPECT_EQ(store.rowsOf(3), 2);
    EXPECT_EQ(store.rowsOf(0), 1);
    EXPECT_EQ(store.rows(), 3);
    // matchesOf lists a source's stored matches: the two rows of source 3.
    EXPECT_EQ(store.matchesOf(3).size(), 2);

    // clear empties the per-source counts and forgets every match.
    store.clear();
    EXPECT_EQ(store.rowsOf(3), 0);
    EXPECT_FALSE(store.find({0, 0}));
}

TEST_F(ResultStoreTest, NothingIsListedWhileNoSearchRuns)
{
    // While no search runs the row is dropped entirely: it is not listed, stored or counted.
    state.searchIdle = true;
    store.addResultRow({1, 0}, QStringLiteral("High"), QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_FALSE(store.find({1, 0}));
    EXPECT_EQ(store.rowsOf(1), 0);
}

// The page sites' answers, as the engine's channels list them: one High row each with the
// search's names and the cut lyrics; a page without lyrics lists nothing.
class PageRowsTest : public EngineFixture {};

TEST_F(PageRowsTest, PageSitesListOneHighRowEachWithItsLyrics)
{
    const char *fixtures[] = {"source0.html", "source1.html", "source2.html", "", "source4.html"};
    // Source 3 is left out, as in the collector test; each other site serves its fixture page, and
    // enableOnly limits the search to these four sources.
    for (int i : {0, 1, 2, 4})
        sites[i]->setScript(SiteScript::whole(fixtureBytes(QString::fromLatin1(fixtures[i]))));
    enableOnly({0, 1, 2, 4});
    ASSERT_TRUE(search(QStringLiteral("Some Band"), QStringLiteral("Hello, World")));
    // After the search ends, each source has one row numbered 0 that carries the search's names,
    // and its lyrics are found through the engine.
    ASSERT_TRUE(waitDone());
    ASSERT_EQ(seen.rows.size(), 4);
    for (const SearchResult &row : std::as_const(seen.rows)) {
        SCOPED_TRACE(row.key.source);
        EXPECT_EQ(row.engine, label(row.key.source));
        EXPECT_EQ(row.key.number, 0);
        EXPECT_EQ(row.relevancy, QStringLiteral("High"));
        EXPECT_EQ(row.artist, QStringLiteral("Some Band"));
        EXPECT_EQ(row.song, QStringLiteral("Hello, World"));
        EXPECT_FALSE(engine->lyricsOfRow(row).isEmpty());
    }
}

TEST_F(PageRowsTest, APageWithoutLyricsListsNothing)
{
    sites[1]->setScript(SiteScript::whole(fixtureBytes(QStringLiteral("source1-unclosed.html"))));
    sites[0]->setScript(SiteScript::whole(fixtureBytes(QStringLiteral("not-found.html"))));
    enableOnly({0, 1});
    ASSERT_TRUE(search(QStringLiteral("Some Band"), QStringLiteral("Hello, World")));
    ASSERT_TRUE(waitDone());
    EXPECT_TRUE(seen.rows.isEmpty());
    // Neither page yields lyrics, so no match is stored for source 1 and both sources end as
    // NotFound.
    EXPECT_FALSE(engine->results().find({1, 0}));
    EXPECT_EQ(seen.outcomeOf(0).end, SourceEnd::NotFound);
    EXPECT_EQ(seen.outcomeOf(1).end, SourceEnd::NotFound);
}

} // namespace
