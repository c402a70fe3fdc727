/*
 * Runs searches through the listing source (source 3) against a fake site. The walk cuts the
 * listing reply into rows, fetches each qualifying row's song page in turn, rates it, numbers it
 * by its place in the listing and stores it in a result slot. SetUp routes every song path the
 * listing names to a small page, and one path to a connection that closes without data.
 * duringSlowFetch slows that path down so that a stop, or a new search, lands while the page is
 * still being fetched. The rows and pagePaths helpers read back what the recorder saw and which
 * pages were asked for. The last test checks cutListingRows alone, without an engine.
 */
#include "results/listingwalk.h"

#include "support/enginefixture.h"
#include "support/fixtures.h"
#include "support/qtprinters.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace melvane;
using namespace melvane::test;

namespace {

// The lyrics go inside the markup that the listing site's page rule cuts, so a stored slot holds
// just the given text, such as "hello lyrics".
QByteArray songPage(const QByteArray &lyrics)
{
    return "<html><body><PRE style=\"font:12px arial\">" + lyrics + "</PRE></body></html>";
}

// One listed row as the recorder saw it; id is the row's slot number as text. The defaulted ==
// lets whole lists be compared.
struct Row {
    QString relevancy;
    QString artist;
    QString song;
    QString id;
    bool operator==(const Row &) const = default;
};

// Lets gtest print a mismatched row as relevancy|artist|song|id.
void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.relevancy.toStdString() << "|" << row.artist.toStdString() << "|"
         << row.song.toStdString() << "|" << row.id.toStdString();
}

class ListingWalkTest : public EngineFixture {
protected:
    // The listing's match in a slot; nullptr when the walk stored none there.
    const FoundMatch *slot(int number) const { return engine->results().find({3, number}); }

    void SetUp() override
    {
        EngineFixture::SetUp();
        // Only source 3 runs, so every row and every source outcome belongs to the listing walk.
        enableOnly({3});
        FakeLyricsSite *site = sites[3];
        // Any request without a route of its own, the search query among them, is answered with
        // the listing fixture.
        site->setScript(SiteScript::whole(fixtureBytes(QStringLiteral("source3-listing.html"))));
        // This page is the one that fails in the first test, which is why the numbered rows there
        // start at 2.
        site->setRoute("/song/broken.html", SiteScript::closeWithoutData());
        for (const char *name : {"hello", "tribute", "live", "upper", "hell", "band"}) {
            const QByteArray path = QByteArray("/song/") + name + ".html";
            site->setRoute(path, SiteScript::httpOk(songPage(QByteArray(name) + " lyrics")));
        }
    }

    QList<Row> rows() const
    {
        QList<Row> list;
        for (const SearchResult &result : seen.rows) {
            // Each row must also carry source 3's label.
            EXPECT_EQ(result.engine, label(3));
            list.append({result.relevancy, result.artist, result.song, result.id()});
        }
        return list;
    }

    // The song pages asked for, in order. The HTTP client asks once more for a page whose
    // connection closed without an answer; that second ask is not another page.
    QList<QByteArray> pagePaths() const
    {
        QList<QByteArray> paths;
        for (const QByteArray &path : sites[3]->requestPaths()) {
            // The /cgi-exe/ paths are the search queries themselves, not song pages. Only a repeat
            // directly after the same path is folded, so a page asked twice at different times
            // would still show twice.
            if (!path.startsWith("/cgi-exe/") && (paths.isEmpty() || paths.last() != path))
                paths.append(path);
        }
        return paths;
    }

    // Runs action while the walk waits for the slow page: events keep flowing during a fetch,
    // and this is when a user's stop or the player's next song arrives.
    void duringSlowFetch(std::function<void()> action)
    {
        // The slow answer keeps the walk waiting on this page long enough for the action to run
        // during the fetch.
        sites[3]->setRoute("/song/broken.html",
                           SiteScript::inPieces({"HTTP/1.0 200 OK\r\n\r\nslow"}, 400));
        // The engine is the connection's context, so the hook ends with the engine. The short
        // single shot lets the request arrive before the action runs.
        QObject::connect(sites[3], &FakeLyricsSite::requestReceived, engine.get(),
                         [this, action](const QByteArray &request) {
                             if (FakeLyricsSite::pathOf(request) == "/song/broken.html")
                                 QTimer::singleShot(50, engine.get(), action);
                         });
    }
};

TEST_F(ListingWalkTest, QualifyingMatchesAreFetchedRatedAndNumbered)
{
    ASSERT_TRUE(search(QStringLiteral("Some Band"), QStringLiteral("Hello")));
    ASSERT_TRUE(waitDone());

    // "Band" is part of the search artist and qualifies; "Some Band Tribute" is longer and
    // does not, nor does a title longer than the search's. The first match's page fails and
    // keeps its number.
    EXPECT_EQ(pagePaths(),
              (QList<QByteArray>{"/song/broken.html", "/song/hello.html", "/song/upper.html",
                                 "/song/hell.html", "/song/band.html"}));
    // Ids follow the place in the listing, not the place among the rows. The failed page keeps
    // number 1 and the following rows are numbered 2 to 5.
    EXPECT_EQ(rows(), (QList<Row>{{"High", "Some Band", "Hello", "2"},
                                  {"High", "SOME BAND", "HELLO", "3"},
                                  {"Medium", "Some Band", "Hell", "4"},
                                  {"Medium", "Band", "Hello", "5"}}));
    const SearchState &state = engine->state();
    EXPECT_FALSE(slot(1)) << "the page that failed leaves its slot empty";
    EXPECT_EQ(slot(2)->lyrics, QStringLiteral("hello lyrics"));
    EXPECT_EQ(slot(5)->artist, QStringLiteral("Band"));
    EXPECT_EQ(slot(5)->relevancy, QStringLiteral("Medium"));
    EXPECT_EQ(seen.lyrics, QStringLiteral("hello lyrics"));
    // The source is counted once as finished even though one of its pages failed.
    EXPECT_EQ(state.sourcesFinished, 1);
    // The page that did not come keeps the search from the cache, rows or not.
    ASSERT_EQ(seen.sources.size(), 1);
    EXPECT_EQ(seen.sources[0].outcome.end, SourceEnd::Failed);
    EXPECT_EQ(seen.sources[0].outcome.rows, 4);
    EXPECT_FALSE(QFile::exists(engine->cacheFilePath()));
}

TEST_F(ListingWalkTest, OnlyExactMatchesAreFetchedWhenOnlyHighRelevancyIsAsked)
{
    engine->options().onlyHighRelevancy = true;
    ASSERT_TRUE(search(QStringLiteral("Some Band"), QStringLiteral("Hello")));
    ASSERT_TRUE(waitDone());
    // With only High relevancy asked, the Medium matches and the failing page are not requested at
    // all.
    EXPECT_EQ(pagePaths(), (QList<QByteArray>{"/song/hello.html", "/song/upper.html"}));
    EXPECT_EQ(rows(), (QList<Row>{{"High", "Some Band", "Hello", "2"},
                                  {"High", "SOME BAND", "HELLO", "3"}}));
}

TEST_F(ListingWalkTest, AReplyThatIsItselfASongPageFillsSlotZero)
{
    sites[3]->setScript(SiteScript::whole(fixtureBytes(QStringLiteral("source3-songpage.html"))));
    ASSERT_TRUE(search(QStringLiteral("Some Band"), QStringLiteral("Hello")));
    ASSERT_TRUE(waitDone());
    // A reply that is already a song page gives a single row with Unknown names, rated Medium, in
    // slot 0.
    EXPECT_EQ(rows(), (QList<Row>{{"Medium", "Unknown", "Unknown", "0"}}));
    EXPECT_EQ(slot(0)->lyrics, QStringLiteral("The page itself\r\nis the song"));

    engine->options().onlyHighRelevancy = true;
    ASSERT_TRUE(QFile::remove(engine->cacheFilePath())); // asked anew, not from the cache
    ASSERT_TRUE(search(QStringLiteral("Some Band"), QStringLiteral("Hello")));
    ASSERT_TRUE(waitDone());
    // With only High relevancy asked, the Medium row is no longer shown, yet slot 0 still holds
    // the page's lyrics.
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(slot(0)->lyrics.isEmpty());
}

TEST_F(ListingWalkTest, AStopDuringAPageFetchEndsTheWalkWithoutCounting)
{
    bool stopped = false;
    duringSlowFetch([this, &stopped] {
        engine->stopSearch();
        stopped = true;
    });
    ASSERT_TRUE(search(QStringLiteral("Some Band"), QStringLiteral("Hello")));
    ASSERT_TRUE(waitDone());
    ASSERT_TRUE(stopped);
    // The slow page was let go at once: its connection is closed and nothing else is asked.
    EXPECT_TRUE(waitUntil([this] { return sites[3]->openConnectionCount() == 0; }, 2000));
    // Only the slow page was asked for; the walk does not move on to the next row after the stop.
    EXPECT_EQ(pagePaths().size(), 1) << "no further page is fetched";
    EXPECT_TRUE(rows().isEmpty());
    // A stopped source ends Dropped rather than finished, so it is not counted.
    EXPECT_EQ(engine->phase(3), SourcePhase::Dropped);
    ASSERT_EQ(seen.finished.size(), 1);
    EXPECT_EQ(seen.finished[0].end, SearchEnd::Stopped);
}

TEST_F(ListingWalkTest, ANewSearchDuringAPageFetchGetsNoRowOfTheOldOne)
{
    // The new search's query gets its own route with no matches, so any row that appears could
    // only come from the old walk.
    sites[3]->setRoute("/cgi-exe/am.cgi?s=Other&l=song&a=search&p=1",
                       SiteScript::whole("HTTP/1.0 200 OK\r\n\r\n<html>no matches</html>"));
    bool replaced = false;
    duringSlowFetch([this, &replaced] {
        engine->stopSearch(); // as the player watch does before it starts the next search
        replaced = search(QStringLiteral("Another"), QStringLiteral("Other"));
    });
    ASSERT_TRUE(search(QStringLiteral("Some Band"), QStringLiteral("Hello")));
    ASSERT_TRUE(waitUntil([&replaced] { return replaced; }, 5000));
    ASSERT_TRUE(waitDone());
    EXPECT_TRUE(waitUntil([this] { return sites[3]->openConnectionCount() == 0; }, 2000));
    ASSERT_EQ(seen.finished.size(), 2);
    EXPECT_EQ(seen.finished[0].end, SearchEnd::Stopped);
    EXPECT_EQ(seen.finished[1].end, SearchEnd::Done);
    // The state now belongs to the new search; the old walk's slow page did not write into it.
    EXPECT_EQ(engine->state().song, QStringLiteral("Other"));
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(pagePaths().size(), 1);
    // Only the new search's source is counted; the dropped walk adds nothing.
    EXPECT_EQ(engine->state().sourcesFinished, 1);
    EXPECT_EQ(engine->state().statusText, kStatusDone);
}

TEST_F(ListingWalkTest, RowsPastTheLastSlotAreNotListed)
{
    QByteArray listing = "HTTP/1.0 200 OK\r\n\r\n";
    // Builds 103 rows, each matching the search artist "a" and song "s" exactly, with song links
    // /p1 to /p103.
    for (int i = 1; i <= 103; ++i)
        listing +=
            QStringLiteral("<td><A href=\"/x\">a</A><A href=\"/p%1\">s</A>").arg(i).toLatin1();
    // Every song path gets the same page, so each of the first hundred fetches fills its slot.
    sites[3]->setScript(SiteScript::httpOk(songPage("page lyrics")));
    sites[3]->setRoute("/cgi-exe/am.cgi?s=s&l=song&a=search&p=1", SiteScript::whole(listing));
    ASSERT_TRUE(search(QStringLiteral("a"), QStringLiteral("s")));
    // A hundred page fetches run one after another, hence the longer wait.
    ASSERT_TRUE(waitDone(20000));
    // Slots end at 100: rows 101 to 103 are neither listed nor fetched.
    ASSERT_EQ(seen.rows.size(), 100);
    EXPECT_EQ(seen.rows.last().id(), QStringLiteral("100"));
    EXPECT_EQ(pagePaths().first(), QByteArray("/p1"));
    EXPECT_EQ(pagePaths().last(), QByteArray("/p100"));
    EXPECT_EQ(slot(100)->lyrics, QStringLiteral("page lyrics"));
    // The listing reply buffer is used up once the walk ends.
    EXPECT_EQ(engine->replyLength(3), 0);
}

// cutListingRows stops at the first row it cannot cut completely and keeps the rows before it.
TEST(ListingRows, ARowThatCannotBeCutEndsTheRows)
{
    struct Case {
        const char *name;
        const char *listing;
        int rows;
    };
    const Case cases[] = {
        {"no quote and bracket after the marker", "<td><A href=\"/x>a</A>", 0},
        {"no tag after the artist", "<td><A href=\"/x\">a", 0},
        {"no song link", "<td><A href=\"/x\">a</A>", 0},
        {"no quote closing the link", "<td><A href=\"/x\">a</A><A href=\"/p1", 0},
        {"no tag after the song", "<td><A href=\"/x\">a</A><A href=\"/p1\">s", 0},
        {"a good row before a broken one",
         "<td><A href=\"/x\">a</A><A href=\"/p1\">s</A><td><A href=\"/x\">a", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cutListingRows(QString::fromLatin1(c.listing)).size(), c.rows);
    }
    const QList<ListingRow> rows = cutListingRows(
        QStringLiteral("<td><A href=\"/x\">An Artist</A><A href=\"/p/1\">A Song</A>"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].artist, QStringLiteral("An Artist"));
    // The link loses its leading slash: "/p/1" is stored as "p/1".
    EXPECT_EQ(rows[0].link, QStringLiteral("p/1"));
    EXPECT_EQ(rows[0].song, QStringLiteral("A Song"));
}

} // namespace
