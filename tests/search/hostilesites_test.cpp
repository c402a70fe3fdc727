#include "support/enginefixture.h"
#include "support/fixtures.h"
#include "support/qtprinters.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>

using namespace melvane;
using namespace melvane::test;

namespace {

class HostileSitesTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        makeEngine(sites.config(), {1, 1500, 1500});
        enableOnly({1});
    }

    // A good page afterwards is found and listed as ever.
    void expectTheNextSearchWorks(const char *name)
    {
        sites[1]->setScript(SiteScript::whole(fixtureBytes(QStringLiteral("source1.html"))));
        ASSERT_TRUE(search(QStringLiteral("After"), QStringLiteral("All"))) << name;
        ASSERT_TRUE(waitDone()) << name;
        ASSERT_EQ(view.rows.size(), 1) << name;
        EXPECT_EQ(view.rows[0].engine, label(1)) << name;
        EXPECT_FALSE(engine->state().slots[1].lyrics.isEmpty()) << name;
    }
};

TEST_F(HostileSitesTest, BrokenRepliesEndTheirSourceAndTheProgramGoesOn)
{
    QByteArray garbage(64 * 1024, '\0');
    QRandomGenerator random(7);
    for (char &byte : garbage)
        byte = char(random.bounded(256));
    garbage += "<pre>half a marker</pr";

    SiteScript resetMidway;
    resetMidway.pieces = {{"HTTP/1.0 200 OK\r\n\r\n<html><pre>first lines", 0}, {"more lines", 50}};
    resetMidway.ending = SiteScript::Ending::Reset;

    struct Case {
        const char *name;
        SiteScript script;
        SourcePhase ended;
    };
    const Case cases[] = {
        {"reset in the middle of a reply", resetMidway, SourcePhase::Processed},
        {"binary garbage", SiteScript::whole(garbage), SourcePhase::Processed},
        {"close without data", SiteScript::closeWithoutData(), SourcePhase::GivenUp},
        {"reset before any data", SiteScript::reset(), SourcePhase::GivenUp},
    };
    for (const Case &c : cases) {
        sites[1]->setScript(c.script);
        ASSERT_TRUE(search(QStringLiteral("Some Band"), QStringLiteral("Hello"))) << c.name;
        ASSERT_TRUE(waitDone()) << c.name;
        EXPECT_EQ(engine->phase(1), c.ended) << c.name;
        EXPECT_TRUE(view.rows.isEmpty()) << c.name;
        expectTheNextSearchWorks(c.name);
    }
}

TEST_F(HostileSitesTest, AOneByteDripKeepsTheSearchBusyUntilStopped)
{
    sites[1]->setScript(SiteScript::dripFeed("x", 1000));
    ASSERT_TRUE(search(QStringLiteral("Some Band"), QStringLiteral("Hello")));
    QTest::qWait(2600); // longer than the 1.5 s inactivity limit
    EXPECT_EQ(engine->state().statusText, kStatusWorking);
    EXPECT_EQ(engine->phase(1), SourcePhase::Open);
    engine->stopSearch();
    ASSERT_TRUE(waitDone(200));
    sites[1]->closeAll();
    expectTheNextSearchWorks("drip");
}

TEST_F(HostileSitesTest, AnEndlessFloodIsGivenUpAtSixteenMebibytes)
{
    sites[1]->setScript(SiteScript::dripFeed(QByteArray(1024 * 1024, 'f'), 2));
    ASSERT_TRUE(search(QStringLiteral("Some Band"), QStringLiteral("Hello")));
    ASSERT_TRUE(waitDone(20000));
    EXPECT_EQ(engine->phase(1), SourcePhase::GivenUp);
    EXPECT_LE(engine->state().slots[1].replyText.size(), kMaxReplyBytes);
    sites[1]->closeAll();
    expectTheNextSearchWorks("flood");
}

TEST_F(HostileSitesTest, AListingWhosePagesHangCanBeStopped)
{
    enableOnly({3});
    sites[3]->setScript(
        SiteScript::whole(fixtureBytes(QStringLiteral("source3-listing-small.html"))));
    sites[3]->setRoute("/song/hello.html", SiteScript::silence());
    bool stopped = false;
    QObject::connect(sites[3], &FakeLyricsSite::requestReceived, engine.get(),
                     [this, &stopped](const QByteArray &request) {
                         if (FakeLyricsSite::pathOf(request) == "/song/hello.html")
                             QTimer::singleShot(100, engine.get(), [this, &stopped] {
                                 engine->stopSearch();
                                 stopped = true;
                             });
                     });
    ASSERT_TRUE(search(QStringLiteral("Some Band"), QStringLiteral("Hello")));
    ASSERT_TRUE(QTest::qWaitFor([&stopped] { return stopped; }, 5000));
    ASSERT_TRUE(waitDone(500)) << "the stop completes the search while the page hangs";
    EXPECT_TRUE(view.rows.isEmpty());
    sites[3]->closeAll();

    enableOnly({1});
    expectTheNextSearchWorks("hanging listing");
}

} // namespace
