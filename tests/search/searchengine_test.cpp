#include "search/searchengine.h"

#include "platform/codec1252.h"
#include "search/requestbuilder.h"
#include "search/useragent.h"
#include "support/enginefixture.h"
#include "support/scriptedprompts.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "support/qtprinters.h"

#include <gtest/gtest.h>

#include <memory>

using namespace melvane;
using namespace melvane::test;

namespace {

constexpr int kTimeoutMs = 1500;
const QByteArray kPage = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<pre>words</pre>";

// Every draw 0.3: 26 letters "h", all of which then become the digit 3.
class SteadyRandom final : public RandomSource {
public:
    double next() override { return 0.3; }
    void reseedFromClock() override {}
};
const QString kAgent = QString(26, QLatin1Char('3'));

QString u16(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

class SearchEngineTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        for (const auto &site : sites)
            site->setScript(SiteScript::whole(kPage));
        makeEngine(sites.config());
    }

    // The engine with a steady User-Agent, whose replies are noted instead of cut.
    void makeEngine(const DeploymentConfig &config, EngineTimings timings = {1, kTimeoutMs})
    {
        EngineFixture::makeEngine(config, timings);
        engine->setRandomSource(&random);
        engine->setReplyProcessor([this](int index) {
            processed.append({index, engine->state().slots[index].replyText});
            return true;
        });
    }

    QByteArray expectedRequest(int index, const QString &artist, const QString &song) const
    {
        return codec1252::fromUnicode(buildRequest(buildRequestPath(index, artist, song), kAgent,
                                                   sites[index]->hostWithPort()));
    }

    struct Processed {
        int index;
        QString reply;
    };

    SteadyRandom random;
    QList<Processed> processed;
};

TEST_F(SearchEngineTest, StartsIdleWithEveryTimerStopped)
{
    const SearchState &state = engine->state();
    EXPECT_EQ(state.statusText, kStatusIdle);
    EXPECT_TRUE(state.searchIdle);
    EXPECT_FALSE(state.searchRunning);
    for (int i = 0; i < kSlotCount; ++i) {
        EXPECT_FALSE(engine->startTimerActive(i));
        EXPECT_FALSE(engine->timeoutTimerActive(i));
    }
    QTest::qWait(30);
    EXPECT_EQ(state.statusText, kStatusIdle); // nothing completes before a search
}

TEST_F(SearchEngineTest, EverySourceReceivesExactlyTheRequestItsRulesBuild)
{
    struct Example {
        const char *name;
        int index;
        std::u16string_view artist;
        std::u16string_view song;
        QByteArray requestLine;
    };
    const Example examples[] = {
        {"source 0", 0, u"Some Band", u"Hello, World",
         "GET /Lyrics/s/Some-Band/Hello-World.html HTTP/1.0\r\n"},
        {"source 2", 2, u"The Quux", u"Track 9 - Live",
         "GET /t/thequuxlyrics/tracklivelyrics.html HTTP/1.0\r\n"},
        {"source 3", 3, u"Nya", u"Sånger, nya",
         "GET /cgi-exe/am.cgi?s=S%E5nger%2C+nya&l=song&a=search&p=1 HTTP/1.0\r\n"},
        {"source 4", 4, u"Grön (live)", u"It's a Test",
         "GET /g/gron-live/its-a-test.html HTTP/1.0\r\n"},
    };
    int round = 0;
    for (const Example &example : examples) {
        ++round;
        const QString artist = u16(example.artist);
        const QString song = u16(example.song);
        processed.clear();
        ASSERT_TRUE(search(artist, song)) << example.name;
        ASSERT_TRUE(waitDone()) << example.name;

        EXPECT_EQ(engine->state().sourcesFinished, 5) << example.name;
        EXPECT_EQ(processed.size(), 5) << example.name;
        for (int i = 0; i < kSlotCount; ++i) {
            ASSERT_EQ(sites[i]->requests().size(), round) << example.name << " site " << i;
            EXPECT_EQ(sites[i]->requests().last(), expectedRequest(i, artist, song))
                << example.name << " site " << i;
        }
        const QByteArray sent = sites[example.index]->requests().last();
        EXPECT_TRUE(sent.startsWith(example.requestLine)) << sent.toStdString();
        EXPECT_TRUE(sent.contains("\r\nUser-Agent: " + kAgent.toLatin1() + "\r\n"));
        EXPECT_TRUE(sent.endsWith("\r\nConnection: Close\r\n\r\n"));
        EXPECT_TRUE(view.ready);
    }
    for (const Processed &reply : std::as_const(processed))
        EXPECT_EQ(reply.reply, QString::fromLatin1(kPage));
}

TEST_F(SearchEngineTest, AReplyInPiecesIsProcessedOnceAsTheirConcatenation)
{
    enableOnly({1});
    sites[1]->setScript(
        SiteScript::inPieces({"HTTP/1.0 200 OK\r\n", "\r\n<pre>S\xe5", "ng</pre>"}, 40));
    ASSERT_TRUE(search(QStringLiteral("a"), QStringLiteral("b")));
    ASSERT_TRUE(waitDone());
    ASSERT_EQ(processed.size(), 1);
    EXPECT_EQ(processed[0].index, 1);
    EXPECT_EQ(processed[0].reply, u16(u"HTTP/1.0 200 OK\r\n\r\n<pre>Sång</pre>"));
    EXPECT_EQ(engine->state().sourcesFinished, 1);
}

TEST_F(SearchEngineTest, FailingSourcesEndByErrorOrTimeoutAndTheSearchCompletes)
{
    DeploymentConfig config = sites.config();
    config.sources[1].address = *HostPort::parse(QStringLiteral("unresolvable.invalid"));
    makeEngine(config);
    sites[0]->setScript(SiteScript::silence());
    sites[2]->setScript(SiteScript::closeWithoutData());
    sites[3]->setScript(SiteScript::whole(kPage));
    sites[4]->acceptNothing();

    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(search(QStringLiteral("a"), QStringLiteral("b")));
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return engine->state().sourcesFinished == 3; }, kTimeoutMs));
    EXPECT_LT(clock.elapsed(), kTimeoutMs);
    EXPECT_EQ(engine->phase(1), SourcePhase::GivenUp) << "unresolvable host";
    EXPECT_EQ(engine->phase(4), SourcePhase::GivenUp) << "refused connection";
    EXPECT_EQ(engine->phase(3), SourcePhase::Processed);
    EXPECT_EQ(engine->phase(0), SourcePhase::Open) << "silent";
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return engine->phase(2) == SourcePhase::ClosedEmpty; }, 1000));
    EXPECT_EQ(engine->state().statusText, kStatusWorking);
    EXPECT_FALSE(view.ready);

    ASSERT_TRUE(waitDone());
    EXPECT_GE(clock.elapsed(), kTimeoutMs * 0.95); // coarse timers may fire 5% early
    EXPECT_EQ(engine->phase(0), SourcePhase::GivenUp);
    EXPECT_EQ(engine->phase(2), SourcePhase::GivenUp);
    EXPECT_EQ(engine->state().sourcesFinished, 5);
    EXPECT_EQ(processed.size(), 1);
    EXPECT_TRUE(view.ready);
    EXPECT_FALSE(engine->state().searchRunning);
    // progress1 shows the status at the start of a tick, so "Done" appears one tick later.
    EXPECT_EQ(view.status, kStatusWorking);
    EXPECT_TRUE(QTest::qWaitFor([this] { return view.status == kStatusDone; }, 200));
}

TEST_F(SearchEngineTest, ASourceThatKeepsSendingStaysAliveUntilStopped)
{
    makeEngine(sites.config(), {1, 300});
    enableOnly({0});
    sites[0]->setScript(SiteScript::dripFeed("x", 100));
    ASSERT_TRUE(search(QStringLiteral("a"), QStringLiteral("b")));
    QTest::qWait(1000);
    EXPECT_EQ(engine->state().statusText, kStatusWorking);
    EXPECT_EQ(engine->phase(0), SourcePhase::Open);
    EXPECT_GE(engine->state().slots[0].replyText.size(), 5);

    engine->stopSearch();
    ASSERT_TRUE(waitDone(200));
    EXPECT_TRUE(processed.isEmpty());
}

TEST_F(SearchEngineTest, AfterAStopALateCloseChangesNothing)
{
    enableOnly({0, 2});
    sites[0]->setScript(SiteScript::inPieces({kPage}, 300));
    sites[2]->setScript(SiteScript::whole(kPage));
    ASSERT_TRUE(search(QStringLiteral("a"), QStringLiteral("b")));
    ASSERT_TRUE(QTest::qWaitFor([this] { return processed.size() == 1; }, 1000));
    engine->stopSearch();
    ASSERT_TRUE(waitDone(200));
    EXPECT_TRUE(view.ready);

    ASSERT_TRUE(QTest::qWaitFor([this] { return sites[0]->openConnectionCount() == 0; }, 2000));
    QTest::qWait(50);
    EXPECT_EQ(processed.size(), 1);
    EXPECT_EQ(engine->state().sourcesFinished, 5);
    EXPECT_NE(engine->phase(0), SourcePhase::Processed);
    EXPECT_FALSE(engine->timeoutTimerActive(0));
}

TEST_F(SearchEngineTest, ALateReplyOfAStoppedSearchIsNotCountedInTheNextOne)
{
    // A long start delay leaves the old connection open while the new search waits to connect.
    makeEngine(sites.config(), {300, kTimeoutMs});
    enableOnly({0});
    sites[0]->setRoute(
        FakeLyricsSite::pathOf(expectedRequest(0, QStringLiteral("old"), QStringLiteral("song"))),
        SiteScript::inPieces({"old reply"}, 100));
    sites[0]->setScript(SiteScript::whole("new reply"));

    ASSERT_TRUE(search(QStringLiteral("old"), QStringLiteral("song")));
    ASSERT_TRUE(sites[0]->waitForRequests(1));
    engine->stopSearch();
    ASSERT_TRUE(search(QStringLiteral("new"), QStringLiteral("song")));
    ASSERT_TRUE(waitDone());
    ASSERT_EQ(processed.size(), 1);
    EXPECT_EQ(processed[0].reply, QStringLiteral("new reply"));
    EXPECT_EQ(engine->state().sourcesFinished, 1);
}

TEST_F(SearchEngineTest, AnOversizedReplyIsGivenUp)
{
    enableOnly({0});
    sites[0]->setScript(SiteScript::whole(QByteArray(kMaxReplyBytes + 1, 'x')));
    ASSERT_TRUE(search(QStringLiteral("a"), QStringLiteral("b")));
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(engine->phase(0), SourcePhase::GivenUp);
    EXPECT_TRUE(processed.isEmpty());
    EXPECT_TRUE(engine->state().slots[0].replyText.size() <= kMaxReplyBytes);
}

TEST_F(SearchEngineTest, WithNoSourceEnabledTheButtonStaysBusyUntilStopped)
{
    engine->state().statusText = QStringLiteral("Done");
    enableOnly({});
    ASSERT_TRUE(search(QStringLiteral("a"), QStringLiteral("b")));
    QTest::qWait(60);
    EXPECT_FALSE(view.ready);
    EXPECT_EQ(engine->state().sourcesStarted, 0);
    EXPECT_FALSE(view.calls.contains(QStringLiteral("compact")));
    engine->stopSearch();
    EXPECT_TRUE(QTest::qWaitFor([this] { return view.ready; }, 200));
}

TEST_F(SearchEngineTest, ACacheFileAnswersWithoutTheNetwork)
{
    engine->options().popupOnSearch = true;
    QFile file(home.filePath(QStringLiteral("ab - cd.lyr")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)); // an empty file is present too
    file.close();

    view.artist = QStringLiteral("  a?b  ");
    view.song = QStringLiteral("c/d");
    engine->startSearch();
    EXPECT_EQ(view.artist, QStringLiteral("ab"));
    EXPECT_EQ(view.song, QStringLiteral("cd"));
    EXPECT_EQ(engine->cacheFilePath(), home.filePath(QStringLiteral("ab - cd.lyr")));
    EXPECT_EQ(view.calls, (QStringList{"clear", "busy", "compact", "popup", "ready"}));
    EXPECT_EQ(engine->state().statusText, kStatusDone);
    QTest::qWait(50);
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
        engine->state().sourcesStarted = 7;
        prompts.shown.clear();
        view.calls.clear();
        engine->setAutogetOn(c.autoget);
        EXPECT_FALSE(search(QString::fromLatin1(c.artist), QString::fromLatin1(c.song))) << c.name;
        EXPECT_TRUE(engine->state().searchIdle) << c.name;
        if (c.message) {
            ASSERT_EQ(prompts.shown.size(), 1) << c.name;
            EXPECT_EQ(prompts.shown[0].text, QString::fromLatin1(c.message)) << c.name;
            EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Exclamation) << c.name;
            EXPECT_EQ(prompts.shown[0].title, QStringLiteral("Melvane")) << c.name;
            EXPECT_EQ(view.calls, QStringList{QString::fromLatin1(c.focus)}) << c.name;
        } else {
            EXPECT_TRUE(prompts.shown.isEmpty()) << c.name;
            EXPECT_TRUE(view.calls.isEmpty()) << c.name;
        }
        EXPECT_EQ(engine->state().sourcesStarted, c.resetDone ? 0 : 7) << c.name;
        EXPECT_EQ(view.artist, QString::fromLatin1(c.artist)) << c.name; // boxes untouched
    }
    for (const auto &site : sites)
        EXPECT_EQ(site->connectionCount(), 0);
}

} // namespace
