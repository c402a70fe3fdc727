#include "results/listingwalk.h"

#include "results/pagefetcher.h"
#include "support/enginefixture.h"
#include "support/fixtures.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

#include <functional>

using namespace melvane;
using namespace melvane::test;

namespace {

QByteArray songPage(const QByteArray &lyrics)
{
    return "<html><body><PRE style=\"font:12px arial\">" + lyrics + "</PRE></body></html>";
}

struct Row {
    QString relevancy;
    QString artist;
    QString song;
    QString id;
    bool operator==(const Row &) const = default;
};

void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.relevancy.toStdString() << "|" << row.artist.toStdString() << "|"
         << row.song.toStdString() << "|" << row.id.toStdString();
}

class ListingWalkTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        enableOnly({3});
        FakeLyricsSite *site = sites[3];
        site->setScript(SiteScript::whole(fixtureBytes(QStringLiteral("source3-listing.html"))));
        site->setRoute("/song/broken.html", SiteScript::closeWithoutData());
        for (const char *name : {"hello", "tribute", "live", "upper", "hell", "band"}) {
            const QByteArray path = QByteArray("/song/") + name + ".html";
            site->setRoute(path, SiteScript::httpOk(songPage(QByteArray(name) + " lyrics")));
        }
    }

    QList<Row> rows() const
    {
        QList<Row> list;
        for (const SearchResult &result : view.rows) {
            EXPECT_EQ(result.engine, label(3));
            list.append({result.relevancy, result.artist, result.song, result.id});
        }
        return list;
    }

    // The song pages asked for, in order. The HTTP client asks once more for a page whose
    // connection closed without an answer; that second ask is not another page.
    QList<QByteArray> pagePaths() const
    {
        QList<QByteArray> paths;
        for (const QByteArray &path : sites[3]->requestPaths()) {
            if (!path.startsWith("/cgi-exe/") && (paths.isEmpty() || paths.last() != path))
                paths.append(path);
        }
        return paths;
    }

    // Runs action while the walk waits for the slow page: events keep flowing during a fetch,
    // and this is when a user's stop or the player's next song arrives.
    void duringSlowFetch(std::function<void()> action)
    {
        sites[3]->setRoute("/song/broken.html",
                           SiteScript::inPieces({"HTTP/1.0 200 OK\r\n\r\nslow"}, 400));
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
    EXPECT_EQ(rows(), (QList<Row>{{"High", "Some Band", "Hello", "2"},
                                  {"High", "SOME BAND", "HELLO", "3"},
                                  {"Medium", "Some Band", "Hell", "4"},
                                  {"Medium", "Band", "Hello", "5"}}));
    const SearchState &state = engine->state();
    EXPECT_TRUE(state.listingMatches[1].lyrics.isEmpty());
    EXPECT_EQ(state.listingMatches[2].lyrics, QStringLiteral("hello lyrics"));
    EXPECT_EQ(state.listingMatches[5].artist, QStringLiteral("Band"));
    EXPECT_EQ(state.listingMatches[5].relevancy, QStringLiteral("Medium"));
    EXPECT_EQ(view.lyrics, QStringLiteral("hello lyrics"));
    EXPECT_EQ(state.sourcesFinished, 1);
}

TEST_F(ListingWalkTest, OnlyExactMatchesAreFetchedWhenOnlyHighRelevancyIsAsked)
{
    view.onlyHigh = true;
    ASSERT_TRUE(search(QStringLiteral("Some Band"), QStringLiteral("Hello")));
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(pagePaths(), (QList<QByteArray>{"/song/hello.html", "/song/upper.html"}));
    EXPECT_EQ(rows(), (QList<Row>{{"High", "Some Band", "Hello", "2"},
                                  {"High", "SOME BAND", "HELLO", "3"}}));
}

TEST_F(ListingWalkTest, AReplyThatIsItselfASongPageFillsSlotZero)
{
    sites[3]->setScript(SiteScript::whole(fixtureBytes(QStringLiteral("source3-songpage.html"))));
    ASSERT_TRUE(search(QStringLiteral("Some Band"), QStringLiteral("Hello")));
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(rows(), (QList<Row>{{"Medium", "Unknown", "Unknown", "0"}}));
    EXPECT_EQ(engine->state().listingMatches[0].lyrics,
              QStringLiteral("The page itself\r\nis the song"));

    view.onlyHigh = true;
    ASSERT_TRUE(search(QStringLiteral("Some Band"), QStringLiteral("Hello")));
    ASSERT_TRUE(waitDone());
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(engine->state().listingMatches[0].lyrics.isEmpty());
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
    QTest::qWait(500); // the slow page arrives and the walk sees the search has ended
    EXPECT_EQ(pagePaths().size(), 1) << "no further page is fetched";
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(engine->state().sourcesFinished, 5);
    EXPECT_EQ(engine->phase(3), SourcePhase::Dropped);
}

TEST_F(ListingWalkTest, ANewSearchDuringAPageFetchGetsNoRowOfTheOldOne)
{
    sites[3]->setRoute("/cgi-exe/am.cgi?s=Other&l=song&a=search&p=1",
                       SiteScript::whole("HTTP/1.0 200 OK\r\n\r\n<html>no matches</html>"));
    bool replaced = false;
    duringSlowFetch([this, &replaced] {
        engine->stopSearch(); // as the player watch does before it starts the next search
        replaced = search(QStringLiteral("Another"), QStringLiteral("Other"));
    });
    ASSERT_TRUE(search(QStringLiteral("Some Band"), QStringLiteral("Hello")));
    ASSERT_TRUE(QTest::qWaitFor([&replaced] { return replaced; }, 5000));
    ASSERT_TRUE(waitDone());
    QTest::qWait(500);
    EXPECT_EQ(engine->state().song, QStringLiteral("Other"));
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(pagePaths().size(), 1);
    EXPECT_EQ(engine->state().sourcesFinished, 1);
    EXPECT_EQ(engine->state().statusText, kStatusDone);
}

// Answers every fetch with a song page named after its address, without the network.
class InstantPages final : public PageFetcher {
public:
    std::optional<QString> fetchSongPage(const QString &address) override
    {
        addresses << address;
        return QStringLiteral("<PRE style=\"font:12px arial\">") + address + u'<';
    }
    QStringList addresses;
};

struct WalkRig {
    SearchState state;
    SourceTable table{DeploymentConfig::parse(QStringLiteral("[source3]\nhost=list.example:81"))};
    OptionFlags options;
    FakeSearchView view;
    ResultCollector results{state, table, options};
    InstantPages pages;
    ListingWalk walk{state, table, results, pages, [] { return false; }};

    WalkRig()
    {
        state.searchIdle = false;
        state.artist = QStringLiteral("a");
        state.song = QStringLiteral("s");
        results.setView(&view);
    }
};

TEST(ListingWalk, RowsPastTheLastSlotAreNotListed)
{
    WalkRig rig;
    QString listing;
    for (int i = 1; i <= 103; ++i)
        listing += QStringLiteral("<td><A href=\"/x\">a</A><A href=\"/p%1\">s</A>").arg(i);
    rig.state.slots[3].replyText = listing;
    EXPECT_FALSE(rig.walk.processListing());
    ASSERT_EQ(rig.view.rows.size(), 100);
    EXPECT_EQ(rig.view.rows.last().id, QStringLiteral("100"));
    EXPECT_EQ(rig.pages.addresses.first(), QStringLiteral("http://list.example:81/p1"));
    EXPECT_EQ(rig.state.listingMatches[100].lyrics, QStringLiteral("http://list.example:81/p100"));
    EXPECT_TRUE(rig.state.slots[3].replyText.isEmpty());
}

TEST(ListingWalk, ARowThatCannotBeCutEndsTheWalk)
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
        WalkRig rig;
        rig.state.slots[3].replyText = QString::fromLatin1(c.listing);
        EXPECT_FALSE(rig.walk.processListing()) << c.name;
        EXPECT_EQ(rig.view.rows.size(), c.rows) << c.name;
    }
}

} // namespace
