/*
 * Tests the engine against fixture sites that answer with broken, slow, endless or misdirected
 * replies. Each test checks the source's end (Failed, NotFound or TimedOut), whether rows were
 * listed, and whether a cache file was written. It then runs a normal search to show the engine
 * still works afterwards. Cases are run in a loop with SCOPED_TRACE, so the same engine must
 * recover from each case before the next.
 */
#include "results/songpagefetch.h"
#include "support/enginefixture.h"
#include "support/fixtures.h"
#include "support/fixturesites.h"
#include "support/qtprinters.h"

#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>

using namespace melvane;
using namespace melvane::test;

namespace {

// Passed as the second and third limits of makeEngine in SetUp.
constexpr int kLimitMs = 1500;

class HostileSitesTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // Rebuilds the engine with these limits, replacing the one EngineFixture::SetUp made. Only
        // source 1 is then enabled.
        makeEngine(sites.config(), {1, kLimitMs, kLimitMs});
        enableOnly({1});
    }

    // Scans backwards so that, when the recorder holds several searches, the latest outcome for
    // that source wins. A source never seen adds a non-fatal failure and returns a default
    // outcome.
    SourceOutcome lastOutcomeOf(int index) const
    {
        for (qsizetype i = seen.sources.size() - 1; i >= 0; --i) {
            if (seen.sources[i].index == index)
                return seen.sources[i].outcome;
        }
        ADD_FAILURE() << "source " << index << " never finished";
        return {};
    }

    // A good page afterwards is found and listed as ever.
    void expectTheNextSearchWorks()
    {
        // Re-enables source 1 alone, since a test may have switched to another source before
        // calling this.
        enableOnly({1});
        sites[1]->setScript(SiteScript::whole(fixtureBytes(QStringLiteral("source1.html"))));
        // The new artist and song differ from every test's names, so this search cannot be
        // answered from a cache file an earlier case left.
        ASSERT_TRUE(search(QStringLiteral("After"), QStringLiteral("All")));
        ASSERT_TRUE(waitDone());
        ASSERT_EQ(seen.rows.size(), 1);
        EXPECT_EQ(seen.rows[0].engine, label(1));
        // The good page is expected to give the single row keyed {1, 0}, with its lyrics filled
        // in.
        EXPECT_FALSE(engine->results().find({1, 0})->lyrics.isEmpty());
    }
};

TEST_F(HostileSitesTest, BrokenRepliesEndTheirSourceAndTheProgramGoesOn)
{
    // The fixed seed 7 makes every run send the same 64 KiB, which ends in a marker that is never
    // closed.
    QByteArray garbage(64 * 1024, '\0');
    QRandomGenerator random(7);
    for (char &byte : garbage)
        byte = char(random.bounded(256));
    garbage += "<pre>half a marker</pr";

    SiteScript resetMidway;
    // Two pieces, the second sent after a delay of 50, and then the connection is reset.
    resetMidway.pieces = {{"HTTP/1.0 200 OK\r\n\r\n<html><pre>first lines", 0}, {"more lines", 50}};
    resetMidway.ending = SiteScript::Ending::Reset;

    struct Case {
        const char *name;
        SiteScript script;
        SourceEnd ended;
    };
    // Only the garbage case ends NotFound: its reply arrived whole but held no lyrics. The others
    // never got a whole reply and end Failed.
    const Case cases[] = {
        {"reset in the middle of a reply", resetMidway, SourceEnd::Failed},
        {"binary garbage", SiteScript::whole(garbage), SourceEnd::NotFound},
        {"close without data", SiteScript::closeWithoutData(), SourceEnd::Failed},
        {"reset before any data", SiteScript::reset(), SourceEnd::Failed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sites[1]->setScript(c.script);
        ASSERT_TRUE(search(QString::fromLatin1(c.name), QStringLiteral("Hello")));
        ASSERT_TRUE(waitDone());
        EXPECT_EQ(lastOutcomeOf(1).end, c.ended);
        EXPECT_TRUE(seen.rows.isEmpty());
        // A whole reply, even one without lyrics, is stored as a cache file; a failed one is not.
        EXPECT_EQ(QFile::exists(engine->cacheFilePath()), c.ended == SourceEnd::NotFound);
        expectTheNextSearchWorks();
    }
}

TEST_F(HostileSitesTest, AOneByteDripIsGivenUpAtTheOverallLimit)
{
    // One byte arrives every 100, which is within the inactivity limit of 200. Only the overall
    // limit of 1000 can end it, by which time about 10 bytes have arrived.
    makeEngine(sites.config(), {1, 200, 200, 1000});
    enableOnly({1});
    sites[1]->setScript(SiteScript::dripFeed("x", 100));
    ASSERT_TRUE(search(QStringLiteral("Some Band"), QStringLiteral("Hello")));
    // The wait is well past the overall limit of 1000 so the time-out has room to fire.
    ASSERT_TRUE(waitDone(5000));
    EXPECT_EQ(lastOutcomeOf(1).end, SourceEnd::TimedOut);
    // It outlived several inactivity limits before the overall one ended it.
    EXPECT_GE(engine->replyLength(1), 4);
    EXPECT_FALSE(QFile::exists(engine->cacheFilePath()));
    // Drops the still-dripping connection so it can't reach the next search.
    sites[1]->closeAll();
    expectTheNextSearchWorks();
}

TEST_F(HostileSitesTest, AnEndlessFloodIsGivenUpAtSixteenMebibytes)
{
    // A 1 MiB piece every 2 keeps the reply growing until the size cap ends the source.
    sites[1]->setScript(SiteScript::dripFeed(QByteArray(1024 * 1024, 'f'), 2));
    ASSERT_TRUE(search(QStringLiteral("Some Band"), QStringLiteral("Hello")));
    ASSERT_TRUE(waitDone(20000));
    EXPECT_EQ(lastOutcomeOf(1).end, SourceEnd::Failed);
    // The bytes kept never pass kMaxReplyBytes, so the flood is cut at the cap, not buffered
    // whole.
    EXPECT_LE(engine->replyLength(1), kMaxReplyBytes);
    sites[1]->closeAll();
    expectTheNextSearchWorks();
}

// The listing's song pages: only a whole page from the same site counts; anything else fails
// the source, and the search is not stored.
TEST_F(HostileSitesTest, ASongPageCountsOnlyWhenItCameWhole)
{
    FakeLyricsSite elsewhere;
    ASSERT_TRUE(elsewhere.listen());
    elsewhere.setScript(SiteScript::httpOk("<PRE style=\"font:12px arial\">forged</PRE>"));
    const QByteArray page = "<PRE style=\"font:12px arial\">hello lyrics</PRE>";

    // The head already ends each header line with CRLF. The added CRLF is the blank line that ends
    // the headers.
    auto script = [](QByteArray head, QByteArray body, SiteScript::Ending ending) {
        SiteScript s;
        s.pieces = {{head + "\r\n" + body, 0}};
        s.ending = ending;
        return s;
    };
    // Sixty-four 'z' bytes labelled gzip cannot be decoded as gzip.
    QByteArray gzipGarbage(64, 'z');
    struct Case {
        const char *name;
        SiteScript hello;
        bool fails;
    };
    // The three cases with Content-Length 500 send fewer bytes than that, then stay silent, close
    // or reset. A redirect to another port is another site and must not be followed; a redirect to
    // itself loops. A 301 to moved.html on the same site is served whole and counts.
    const Case cases[] = {
        {"whole page", SiteScript::httpOk(page), false},
        {"stalls after its headers",
         script("HTTP/1.0 200 OK\r\nContent-Length: 500\r\n", "<PRE", SiteScript::Ending::Silence),
         true},
        {"closes before its length",
         script("HTTP/1.0 200 OK\r\nContent-Length: 500\r\n", page, SiteScript::Ending::Close),
         true},
        {"reset in the middle",
         script("HTTP/1.0 200 OK\r\nContent-Length: 500\r\n", page, SiteScript::Ending::Reset),
         true},
        {"undecodable encoding",
         script("HTTP/1.0 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 64\r\n", gzipGarbage,
                SiteScript::Ending::Close),
         true},
        {"over 16 MiB", SiteScript::httpOk(QByteArray(kMaxPageBytes + 1, 'x')), true},
        {"redirected to another port",
         script("HTTP/1.0 302 Found\r\nLocation: http://" + elsewhere.hostWithPort().toLatin1() +
                    "/song/hello.html\r\nContent-Length: 0\r\n",
                "", SiteScript::Ending::Close),
         true},
        {"redirected in a loop",
         script("HTTP/1.0 302 Found\r\nLocation: /song/hello.html\r\nContent-Length: 0\r\n", "",
                SiteScript::Ending::Close),
         true},
        {"redirected on the same site",
         script("HTTP/1.0 301 Moved\r\nLocation: /song/moved.html\r\nContent-Length: 0\r\n", "",
                SiteScript::Ending::Close),
         false},
    };
    // The tighter limit of 500 ends the stalling case well inside waitDone.
    makeEngine(sites.config(), {1, 3000, 500});
    enableOnly({3});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from fresh site scripts and with no cache file for the song, so it is
        // really asked instead of read from the previous case's file.
        scriptFixtureSites(sites);
        sites[3]->setRoute("/song/hello.html", c.hello);
        sites[3]->setRoute("/song/moved.html", SiteScript::httpOk(page));
        QFile::remove(home.filePath(QStringLiteral("Some Band - Hello.lyr")));

        ASSERT_TRUE(search(QStringLiteral("Some Band"), QStringLiteral("Hello")));
        ASSERT_TRUE(waitDone());
        const SourceOutcome outcome = lastOutcomeOf(3);
        EXPECT_EQ(outcome.end, c.fails ? SourceEnd::Failed : SourceEnd::Answered)
            << outcome.reason.toStdString();
        // The search is stored only when its song page came whole.
        EXPECT_EQ(QFile::exists(engine->cacheFilePath()), !c.fails);
        const bool helloListed = std::any_of(seen.rows.begin(), seen.rows.end(), [](auto &row) {
            return row.song == QStringLiteral("Hello");
        });
        EXPECT_EQ(helloListed, !c.fails);
        // Closes the connections so a stalled page can't carry over into the next case.
        sites[3]->closeAll();
    }
    // The forged page on the other port was never fetched, not even once.
    EXPECT_EQ(elsewhere.connectionCount(), 0);
}

// Auto-get may start search after search while a song page hangs: each new search aborts the
// page of the one before at once, one walk runs at a time, and every search ends once.
TEST_F(HostileSitesTest, SearchesStartedWhileAPageHangsEachAbortTheOneBefore)
{
    // Limits of 60000 mean no time-out can end the hanging page while the test runs.
    makeEngine(sites.config(), {1, 60000, 60000});
    engine->setAutogetOn(true);
    enableOnly({3});
    scriptFixtureSites(sites);
    // The song page never answers, so each search stays walking until it is stopped.
    sites[3]->setRoute("/song/hello.html", SiteScript::silence());

    int pageRequests = 0;
    // Counts requests for the song page alone. The engine is the connection's context, so the
    // lambda is dropped with the engine.
    QObject::connect(sites[3], &FakeLyricsSite::requestReceived, engine.get(),
                     [&pageRequests](const QByteArray &request) {
                         if (FakeLyricsSite::pathOf(request) == "/song/hello.html")
                             ++pageRequests;
                     });
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        // Ends the search before this one, if any. That ending is counted in seen.finished.
        engine->stopSearch();
        ASSERT_TRUE(search(QStringLiteral("Some Band"), QStringLiteral("Hello")));
        // Round n waits for the nth page request, which is this search's own.
        ASSERT_TRUE(waitUntil([&] { return pageRequests == round; }, 5000));
        EXPECT_EQ(engine->phase(3), SourcePhase::Walking);
        // The page of the search before was let go: only this search's page is open.
        EXPECT_TRUE(waitUntil([&] { return sites[3]->openConnectionCount() == 1; }, 2000));
        // Each earlier search has ended exactly once, and this one is still running.
        EXPECT_EQ(seen.finished.size(), round - 1);
    }
    engine->stopSearch();
    EXPECT_TRUE(waitUntil([&] { return sites[3]->openConnectionCount() == 0; }, 2000));
    ASSERT_EQ(seen.finished.size(), 3);
    for (const SearchOutcome &outcome : std::as_const(seen.finished))
        EXPECT_EQ(outcome.end, SearchEnd::Stopped);
    EXPECT_TRUE(seen.rows.isEmpty() || seen.rows.size() == 1); // "Hell" may be listed
    // A stopped search is never stored.
    EXPECT_FALSE(QFile::exists(engine->cacheFilePath()));

    expectTheNextSearchWorks();
}

} // namespace
