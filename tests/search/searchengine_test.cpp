/*
 * Drives the search engine against five fake lyrics sites on loopback, and checks through the
 * fixture's recorder the bytes of each request, how a reply is joined and cut, how each source and
 * each search ends, and when the cache file is written or read. The fixture makes every site
 * answer with one short page and fixes the random source, so every request carries the same
 * User-Agent. Each test either narrows the sources with enableOnly or rebuilds the engine with
 * other timings through makeEngine. It then starts a search and waits until isSearching turns
 * false before reading what was recorded.
 */
#include "search/searchengine.h"

#include "search/useragent.h"
#include "support/enginefixture.h"
#include "support/fixtures.h"
#include "support/scriptedprompts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "support/qtprinters.h"

#include <gtest/gtest.h>

#include <memory>

using namespace melvane;
using namespace melvane::test;

namespace {

// Second EngineTimings value for engines this fixture builds unless a test passes its own. The
// drip-feed test also uses it as its third value and derives its fourth from it.
constexpr int kTimeoutMs = 300;
// A complete HTTP/1.0 page whose body is one pre block; a source answering with it yields the
// lyrics "words", as the late-reply test checks.
const QByteArray kPage = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<pre>words</pre>";

// Every draw 0.3: 26 letters "h", all of which then become the digit 3.
class SteadyRandom final : public RandomSource {
public:
    double next() override { return 0.3; }
    // Reseeding changes nothing, so the draws stay the same across searches and rebuilt engines.
    void reseedFromClock() override {}
};
// Expected User-Agent value spliced into each request in the byte-for-byte test.
const QByteArray kAgent(26, '3');

// Builds a QString from a UTF-16 literal, so accented names such as "Sånger" reach the engine as
// written, whatever narrow encoding the source file uses.
QString u16(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// Every one of the five sites answers with kPage, and every engine this fixture makes draws from
// SteadyRandom.
class SearchEngineTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        for (const auto &site : sites)
            site->setScript(SiteScript::whole(kPage));
        // Replaces the engine made by the base SetUp with one that uses the steady random source.
        makeEngine(sites.config());
    }

    // The engine with a steady User-Agent.
    void makeEngine(const DeploymentConfig &config, EngineTimings timings = {1, kTimeoutMs})
    {
        EngineFixture::makeEngine(config, timings);
        // Attached after every rebuild, because each makeEngine call creates a new engine.
        engine->setRandomSource(&random);
    }

    // Takes the first ending the recorder noted for this index. When there is none, it records a
    // non-fatal failure and returns a default outcome, so the caller's other checks still run.
    SourceOutcome outcomeOf(int index) const
    {
        for (const SearchRecorder::SourceEnding &ending : seen.sources) {
            if (ending.index == index)
                return ending.outcome;
        }
        ADD_FAILURE() << "source " << index << " never finished";
        return {};
    }

    SteadyRandom random;
};

TEST_F(SearchEngineTest, StartsIdleWithEveryTimerStopped)
{
    const SearchState &state = engine->state();
    EXPECT_EQ(state.statusText, kStatusIdle);
    EXPECT_TRUE(state.searchIdle);
    EXPECT_FALSE(engine->isSearching());
    // All three timers of every source are checked, not only those of enabled sources.
    for (int i = 0; i < kSourceCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(engine->startTimerActive(i));
        EXPECT_FALSE(engine->timeoutTimerActive(i));
        EXPECT_FALSE(engine->limitTimerActive(i));
    }
}

TEST_F(SearchEngineTest, EachSourceReceivesItsRequestByteForByte)
{
    struct Example {
        const char *name;
        int index;
        std::u16string_view artist;
        std::u16string_view song;
        QByteArray path;
    };
    // Each example enables only its own source, so the request counted belongs to that source.
    // Source 3 sends the song as a query percent-encoded in Latin-1: å becomes %E5, the comma %2C
    // and the space +. The last row shows CR, LF and TAB removed from both names.
    const Example examples[] = {
        {"source 0", 0, u"Some Band", u"Hello, World", "/Lyrics/s/Some-Band/Hello-World.html"},
        {"source 2", 2, u"The Quux", u"Track 9 - Live", "/t/thequuxlyrics/tracklivelyrics.html"},
        {"source 3", 3, u"Nya", u"Sånger, nya",
         "/cgi-exe/am.cgi?s=S%E5nger%2C+nya&l=song&a=search&p=1"},
        {"source 4", 4, u"Grön (live)", u"It's a Test", "/g/gron-live/its-a-test.html"},
        {"control characters dropped", 0, u"A\r\nB", u"C\tD", "/Lyrics/a/AB/CD.html"},
    };
    for (const Example &example : examples) {
        SCOPED_TRACE(example.name);
        enableOnly({example.index});
        FakeLyricsSite *site = sites[example.index];
        // Counted first because the same site object serves several examples; exactly one more
        // request must arrive per search.
        const qsizetype before = site->requests().size();
        ASSERT_TRUE(search(u16(example.artist), u16(example.song)));
        ASSERT_TRUE(waitDone());
        ASSERT_EQ(site->requests().size(), before + 1);
        // The whole request as the engine must write it: the fixed headers in this order, the
        // steady User-Agent, the site's own host and port, and a closing empty line.
        const QByteArray expected = "GET " + example.path +
                                    " HTTP/1.0\r\n"
                                    "Accept: text/html, text/plain\r\n"
                                    "Accept-Encoding: text/html, text/plain\r\n"
                                    "Accept-Language: en\r\n"
                                    "User-Agent: " +
                                    kAgent + "\r\nHost: " + site->hostWithPort().toLatin1() +
                                    "\r\nConnection: Close\r\n\r\n";
        EXPECT_EQ(site->requests().last(), expected);
    }
}

TEST_F(SearchEngineTest, AReplyInPiecesIsCutOnceFromTheirConcatenation)
{
    enableOnly({1});
    // Three pieces 40 ms apart, with the å byte at the end of the second and "ng" in the third.
    // Only a cut on the joined reply gives "Sång".
    sites[1]->setScript(
        SiteScript::inPieces({"HTTP/1.0 200 OK\r\n", "\r\n<pre>S\xe5", "ng</pre>"}, 40));
    ASSERT_TRUE(search(QStringLiteral("a"), QStringLiteral("b")));
    ASSERT_TRUE(waitDone());
    ASSERT_EQ(seen.rows.size(), 1);
    EXPECT_EQ(seen.lyrics, u16(u"Sång"));
    EXPECT_EQ(outcomeOf(1).end, SourceEnd::Answered);
    EXPECT_EQ(outcomeOf(1).rows, 1);
}

// Every search that gets past its checks ends exactly once, however it ends, and so does each
// source it started.
TEST_F(SearchEngineTest, EverySearchEndsExactlyOnce)
{
    struct Case {
        const char *name;
        std::function<void()> run;
        SearchEnd end;
        int searches; // finished signals expected
    };
    // The first case changes nothing, so every source answers kPage. The others switch every site
    // to silence right after the search starts, so only the stop or the newer search can end the
    // running one.
    const Case cases[] = {
        {"every source answers", [] {}, SearchEnd::Done, 1},
        {"stopped while sources wait",
         [this] {
             for (const auto &site : sites)
                 site->setScript(SiteScript::silence());
             ASSERT_TRUE(sites[0]->waitForRequests(1));
             engine->stopSearch();
             engine->stopSearch(); // a second stop is nothing
         },
         SearchEnd::Stopped, 1},
        {"replaced by a newer search",
         [this] {
             for (const auto &site : sites)
                 site->setScript(SiteScript::silence());
             // The newer search ends the first as Replaced, and the stop then ends the newer one,
             // so two finished signals arrive.
             ASSERT_TRUE(search(QStringLiteral("newer"), QStringLiteral("song")));
             engine->stopSearch();
         },
         SearchEnd::Replaced, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine and recorder for each case, so the counts below cover only this case.
        makeEngine(sites.config());
        for (const auto &site : sites)
            site->setScript(SiteScript::whole(kPage));
        // Using the case name as the artist gives each case its own cache file name, so a file
        // stored by an earlier case cannot answer a later one.
        ASSERT_TRUE(search(QString::fromLatin1(c.name), QStringLiteral("b")));
        c.run();
        ASSERT_TRUE(waitDone());
        ASSERT_EQ(seen.finished.size(), c.searches);
        EXPECT_EQ(seen.finished.first().end, c.end);
        // Each search ends every source it started exactly once: five endings for one search, ten
        // when a newer search replaced the first.
        EXPECT_EQ(seen.sources.size(), FiveSites::kCount * c.searches);
        EXPECT_TRUE(seen.ready);
        for (int i = 0; i < kSourceCount; ++i) {
            SCOPED_TRACE(i);
            EXPECT_FALSE(engine->startTimerActive(i));
            EXPECT_FALSE(engine->timeoutTimerActive(i));
            EXPECT_FALSE(engine->limitTimerActive(i));
        }
    }
}

TEST_F(SearchEngineTest, EachWayASourceFailsIsNamedAndKeepsTheSearchFromTheCache)
{
    DeploymentConfig config = sites.config();
    config.sources[1].address = *HostPort::parse(QStringLiteral("unresolvable.test"));
    makeEngine(config);
    sites[0]->setScript(SiteScript::silence());
    sites[2]->setScript(SiteScript::closeWithoutData());
    sites[3]->setScript(SiteScript::reset());
    sites[4]->acceptNothing();

    ASSERT_TRUE(search(QStringLiteral("a"), QStringLiteral("b")));
    ASSERT_TRUE(waitDone());
    struct Expected {
        const char *name;
        int index;
        SourceEnd end;
        const char *reason;
    };
    // The reasons are fixed texts: the silent source's reason reads 15 s even though this engine's
    // limit is kTimeoutMs.
    const Expected expected[] = {
        {"silent", 0, SourceEnd::TimedOut, "no answer for 15 s"},
        {"unresolvable host", 1, SourceEnd::Failed, "host not found"},
        {"closed without data", 2, SourceEnd::Failed, "closed without answering"},
        {"reset before any data", 3, SourceEnd::Failed, "connection reset"},
        {"refused", 4, SourceEnd::Failed, "connection refused"},
    };
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(outcomeOf(e.index).end, e.end);
        EXPECT_EQ(outcomeOf(e.index).reason, QString::fromLatin1(e.reason));
        EXPECT_EQ(engine->phase(e.index), SourcePhase::GivenUp);
    }
    // With a source failed the search is not cacheable, so nothing is stored.
    ASSERT_EQ(seen.finished.size(), 1);
    EXPECT_TRUE(seen.finished[0].sourceFailed);
    EXPECT_FALSE(seen.finished[0].cacheable);
    EXPECT_FALSE(QFile::exists(engine->cacheFilePath()));
}

TEST_F(SearchEngineTest, AResetCountsItsSourceAtOnceAndAResetAfterDataIsNoAnswer)
{
    // An inactivity limit far beyond the test's wait: only the reset can end these sources.
    makeEngine(sites.config(), {1, 60000});
    enableOnly({1, 3});
    SiteScript resetAfterData;
    // Part of a page is sent at once and then the connection is reset. The reset must fail the
    // source rather than let the partial page count as an answer, so no row appears.
    resetAfterData.pieces = {{"HTTP/1.0 200 OK\r\n\r\n<pre>first lines", 0}};
    resetAfterData.ending = SiteScript::Ending::Reset;
    sites[1]->setScript(resetAfterData);
    sites[3]->setScript(SiteScript::reset());

    ASSERT_TRUE(search(QStringLiteral("a"), QStringLiteral("b")));
    // Five seconds is far below the 60 s limit, so finishing in time shows that the resets alone
    // ended both sources.
    ASSERT_TRUE(waitDone(5000));
    EXPECT_EQ(outcomeOf(1).end, SourceEnd::Failed);
    EXPECT_EQ(outcomeOf(1).reason, QStringLiteral("connection reset"));
    EXPECT_EQ(outcomeOf(3).end, SourceEnd::Failed);
    EXPECT_TRUE(seen.rows.isEmpty());
    EXPECT_FALSE(QFile::exists(engine->cacheFilePath()));
}

TEST_F(SearchEngineTest, ASourceThatKeepsSendingOutlivesTheInactivityLimitButNotTheOverallOne)
{
    // A piece every kTimeoutMs / 3 (100 ms) keeps the source active, so only the fourth value,
    // four times kTimeoutMs (1200 ms), can end it.
    makeEngine(sites.config(), {1, kTimeoutMs, kTimeoutMs, 4 * kTimeoutMs});
    enableOnly({0});
    sites[0]->setScript(SiteScript::dripFeed("x", kTimeoutMs / 3));
    ASSERT_TRUE(search(QStringLiteral("a"), QStringLiteral("b")));
    // Six pieces take longer than one inactivity limit.
    ASSERT_TRUE(waitUntil([this] { return engine->replyLength(0) >= 6; }, 5000));
    // Still open and searching after more than one inactivity limit, with the overall limit still
    // running.
    EXPECT_EQ(engine->phase(0), SourcePhase::Open);
    EXPECT_TRUE(engine->isSearching());
    EXPECT_TRUE(engine->limitTimerActive(0));

    ASSERT_TRUE(waitDone());
    EXPECT_EQ(outcomeOf(0).end, SourceEnd::TimedOut);
    EXPECT_EQ(outcomeOf(0).reason, QStringLiteral("not done within the time limit"));
    EXPECT_FALSE(QFile::exists(engine->cacheFilePath()));
    // Closes the connection the drip feed left open after the engine gave up on it.
    sites[0]->closeAll();
}

TEST_F(SearchEngineTest, AfterAStopALateCloseChangesNothing)
{
    enableOnly({0, 2});
    // Source 0 waits 300 ms before sending, so source 2's immediate answer is the one ending the
    // wait sees, and the stop arrives while source 0 is still waiting.
    sites[0]->setScript(SiteScript::inPieces({kPage}, 300));
    sites[2]->setScript(SiteScript::whole(kPage));
    ASSERT_TRUE(search(QStringLiteral("a"), QStringLiteral("b")));
    ASSERT_TRUE(waitUntil([this] { return seen.sources.size() == 1; }, 2000));
    engine->stopSearch();
    EXPECT_TRUE(seen.ready);
    EXPECT_EQ(outcomeOf(0).end, SourceEnd::Stopped);
    EXPECT_FALSE(engine->timeoutTimerActive(0));
    // The stop let go of the connection at once.
    EXPECT_TRUE(waitUntil([this] { return sites[0]->openConnectionCount() == 0; }, 2000));
    // The late close of source 0's connection adds no ending and no second finished signal, and
    // leaves the source Dropped.
    EXPECT_EQ(seen.sources.size(), 2);
    EXPECT_EQ(seen.finished.size(), 1);
    EXPECT_EQ(engine->phase(0), SourcePhase::Dropped);
}

TEST_F(SearchEngineTest, ALateReplyOfAStoppedSearchIsNotCountedInTheNextOne)
{
    // A long start delay leaves the old connection open while the new search waits to connect.
    makeEngine(sites.config(), {300, 3000});
    enableOnly({1});
    // The old search's path gets a slow reply with no page in it; any other path gets kPage.
    sites[1]->setRoute("/lyrics/old/song.html", SiteScript::inPieces({"old reply"}, 100));
    sites[1]->setScript(SiteScript::whole(kPage));

    ASSERT_TRUE(search(QStringLiteral("old"), QStringLiteral("song")));
    ASSERT_TRUE(sites[1]->waitForRequests(1));
    engine->stopSearch();
    ASSERT_TRUE(search(QStringLiteral("new"), QStringLiteral("song")));
    ASSERT_TRUE(waitDone());
    ASSERT_EQ(seen.rows.size(), 1);
    EXPECT_EQ(seen.lyrics, QStringLiteral("words"));
    // Only the new search's single source is counted; the old connection's late reply adds neither
    // a row nor a finished source.
    EXPECT_EQ(engine->state().sourcesFinished, 1);
}

TEST_F(SearchEngineTest, AnOversizedReplyIsGivenUp)
{
    // 16 MiB takes its time under the sanitizers: only the size may end this source.
    makeEngine(sites.config(), {1, 60000});
    enableOnly({0});
    // One byte over kMaxReplyBytes.
    sites[0]->setScript(SiteScript::whole(QByteArray(kMaxReplyBytes + 1, 'x')));
    ASSERT_TRUE(search(QStringLiteral("a"), QStringLiteral("b")));
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(engine->phase(0), SourcePhase::GivenUp);
    EXPECT_EQ(outcomeOf(0).reason, QStringLiteral("reply over 16 MiB"));
    // The engine keeps no more than the limit of what it read.
    EXPECT_TRUE(engine->replyLength(0) <= kMaxReplyBytes);
}

TEST_F(SearchEngineTest, WithNoSourceEnabledTheSearchEndsAtOnce)
{
    enableOnly({});
    // Still counts as started, but ends inside startSearch with nothing started and nothing to
    // cache.
    ASSERT_TRUE(search(QStringLiteral("a"), QStringLiteral("b")));
    EXPECT_FALSE(engine->isSearching());
    EXPECT_TRUE(seen.ready);
    ASSERT_EQ(seen.finished.size(), 1);
    EXPECT_EQ(seen.finished[0].end, SearchEnd::Done);
    EXPECT_FALSE(seen.finished[0].cacheable);
    EXPECT_EQ(engine->state().sourcesStarted, 0);
    EXPECT_FALSE(QFile::exists(engine->cacheFilePath()));
}

TEST_F(SearchEngineTest, ACacheFileAnswersWithoutTheNetwork)
{
    QFile file(home.filePath(QStringLiteral("ab - cd.lyr")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)); // an empty file is present too
    file.close();

    // Cleaning trims the names and drops characters such as ? and / before the file name is built,
    // so "  a?b  " and "c/d" become ab and cd and find the file written above.
    engine->startSearch(QStringLiteral("  a?b  "), QStringLiteral("c/d"));
    EXPECT_EQ(seen.artist, QStringLiteral("ab"));
    EXPECT_EQ(seen.song, QStringLiteral("cd"));
    EXPECT_EQ(engine->cacheFilePath(), home.filePath(QStringLiteral("ab - cd.lyr")));
    // A cache hit runs clear, busy and ready in that order and finishes before startSearch
    // returns.
    EXPECT_EQ(seen.calls, (QStringList{"clear", "busy", "ready"}));
    EXPECT_EQ(engine->state().statusText, kStatusDone);
    ASSERT_EQ(seen.finished.size(), 1);
    EXPECT_TRUE(seen.finished[0].fromCache);
    ASSERT_EQ(seen.sources.size(), FiveSites::kCount) << "LRCLIB is off in the fixture";
    EXPECT_EQ(seen.sources[0].outcome.end, SourceEnd::FromCache);
    for (const auto &site : sites)
        EXPECT_EQ(site->connectionCount(), 0);
}

TEST_F(SearchEngineTest, EmptyNamesAreRefused)
{
    struct Case {
        const char *name;
        const char *artist;
        const char *song;
        bool autoget;
        const char *message; // nullptr: silent
        const char *focus;
        bool resetDone; // refused after the reset of counters
    };
    // resetDone says whether the counters were already cleared when the refusal came. A name that
    // is empty as typed is refused before the reset; one that only becomes empty after cleaning or
    // trimming is refused after it.
    const Case cases[] = {
        {"no artist", "", "", false, "You must enter an artist.", "focusArtist", false},
        {"no song", "a", "", false, "You must enter a song.", "focusSong", false},
        {"artist cleaned to nothing", "?\\*", "b", false, "You must enter an artist.",
         "focusArtist", true},
        {"song cleaned to nothing", "a", "<>", false, "You must enter a song.", "focusSong", true},
        {"artist of spaces", "   ", "b", false, "You must enter an artist.", "focusArtist", true},
        {"auto-get, no artist", "", "b", true, nullptr, nullptr, false},
        {"auto-get, song of spaces", "a", "  ", true, nullptr, nullptr, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        engine->setAutogetOn(false);
        // A warm-up search that leaves sourcesStarted at five, so the check below can tell whether
        // the refused search cleared it.
        ASSERT_TRUE(search(QString::fromLatin1(c.name), QStringLiteral("first search")));
        ASSERT_TRUE(waitDone());
        ASSERT_EQ(engine->state().sourcesStarted, FiveSites::kCount);
        const int finishedBefore = int(seen.finished.size());
        prompts.shown.clear();
        seen.calls.clear();

        engine->setAutogetOn(c.autoget);
        // With auto-get on, a refusal shows no prompt and moves no focus.
        EXPECT_FALSE(search(QString::fromLatin1(c.artist), QString::fromLatin1(c.song)));
        EXPECT_TRUE(engine->state().searchIdle);
        if (c.message) {
            ASSERT_EQ(prompts.shown.size(), 1);
            EXPECT_EQ(prompts.shown[0].text, QString::fromLatin1(c.message));
            EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Exclamation);
            EXPECT_EQ(prompts.shown[0].title, QStringLiteral("Melvane"));
            EXPECT_EQ(seen.calls, QStringList{QString::fromLatin1(c.focus)});
        } else {
            EXPECT_TRUE(prompts.shown.isEmpty());
            EXPECT_TRUE(seen.calls.isEmpty());
        }
        EXPECT_EQ(engine->state().sourcesStarted, c.resetDone ? 0 : FiveSites::kCount);
        EXPECT_EQ(seen.finished.size(), finishedBefore); // nothing started, nothing ends
    }
}

} // namespace

namespace {

// A new page site is one row of the site table and the page it answers with: its template and
// name steps make its request, its cut finds its lyrics, and its record joins the cache file.
constexpr std::array kSeventhArtist{lowerCaseStep(), swapStep(u" ", u"_")};
// Same steps as the artist: lower case, then spaces become underscores, so "Hello World" becomes
// hello_world.
constexpr std::array kSeventhSong{lowerCaseStep(), swapStep(u" ", u"_")};
// Each <br/> inside the cut lyrics becomes CR LF.
constexpr std::array kSeventhCut{CutStep{u"<br/>", u"\r\n"}};
// Copies the built-in site rules and fills the extra last row with a page site, placed at index
// kSourceCount.
const auto kSevenSites = [] {
    std::array<SiteRule, kSourceCount + 1> rules{};
    std::copy(kSiteRules.begin(), kSiteRules.end(), rules.begin());
    // The request path is the template with ARTIST and SONG replaced by the names after their
    // steps. The lyrics are what lies between the words div and the next closing div.
    rules.back() = SiteRule{
        SourceKind::Page,  "Check10",    0,
        "seventh.invalid", "Seventh",    u"/words/ARTIST/SONG",
        kSeventhArtist,    kSeventhSong, {u"<div class=\"words\">", 0, u"</div>", 0, kSeventhCut}};
    return rules;
}();

TEST_F(SearchEngineTest, ASeventhPageSiteIsOneRowOfTheTable)
{
    FakeLyricsSite seventh;
    ASSERT_TRUE(seventh.listen());
    seventh.setScript(SiteScript::httpOk("<html><div class=\"words\">First line<br/>Second</div>"));
    DeploymentConfig config = sites.config();
    config.sources.append({*HostPort::parse(seventh.hostWithPort()), QStringLiteral("Seventh")});
    // Built directly rather than through makeEngine, because the source table needs the longer
    // site table.
    engine = std::make_unique<SearchEngine>(SourceTable(config, kSevenSites),
                                            ProgramFolder(home.path(), home.path()), prompts);
    engine->setTimings({1, 3000, 3000});
    seen = SearchRecorder();
    // A fresh recorder listens to the new engine, so nothing recorded from the fixture's engine is
    // carried over.
    seen.listenTo(*engine);
    const int seventhIndex = kSourceCount;
    enableOnly({seventhIndex});

    ASSERT_TRUE(search(QStringLiteral("Some Band"), QStringLiteral("Hello World")));
    ASSERT_TRUE(waitDone());
    ASSERT_EQ(seventh.requestPaths(), QList<QByteArray>{"/words/some_band/hello_world"});
    ASSERT_EQ(seen.rows.size(), 1);
    EXPECT_EQ(seen.rows[0].engine, QStringLiteral("Seventh"));
    EXPECT_EQ(seen.rows[0].key, (RowKey{seventhIndex, 0}));
    EXPECT_EQ(seen.lyrics, QStringLiteral("First line\r\nSecond"));
    // Its record is numbered by its place in the table, after the song's own lyrics.
    EXPECT_TRUE(fileBytes(engine->cacheFilePath())
                    .endsWith("7:yes:High:Some Band:Hello World:First line\r\nSecond\x01\x02\x03"));

    // The same names again are answered from the file just stored; the site receives no second
    // request.
    ASSERT_TRUE(search(QStringLiteral("Some Band"), QStringLiteral("Hello World")));
    EXPECT_TRUE(seen.finished.last().fromCache);
    ASSERT_EQ(seen.rows.size(), 1);
    EXPECT_EQ(seen.rows[0].engine, QStringLiteral("Seventh"));
    EXPECT_EQ(seventh.requestPaths().size(), 1);
}

} // namespace
