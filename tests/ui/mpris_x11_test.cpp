/*
 * Drives the search window against a fake MPRIS player on a private session bus while the window's
 * own 100 ms player tick runs. The fixture builds the sites, the engine, the follower and the
 * window in that order. It waits for the follower to be ready and the window to be exposed before
 * it starts the tick, so each test begins with a live follower and no player. The tests register a
 * fake player and wait for the lyrics window's player line to name it. They then check what
 * auto-get or a manual copy does to the search boxes and the engine.
 */
#include "player/mprisfollower.h"
#include "search/searchengine.h"
#include "support/fakemprisplayer.h"
#include "support/fivesites.h"
#include "support/qtprinters.h"
#include "support/recordingshell.h"
#include "support/scriptedwindowprompts.h"
#include "support/testenv.h"
#include "support/windowfixture.h"
#include "ui/lyricswindow.h"
#include "ui/searchwindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace melvane;
using namespace melvane::test;

namespace {

// Upper bound, in milliseconds, for each wait on the bus, the window system or the engine in these
// tests.
constexpr int kWaitMs = 5000;

// The search window on a real X server with its own 100 ms tick, following a fake MPRIS player
// on the private bus.
class MprisWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MELVANE_REQUIRE_PRIVATE_BUS();
        // Every site answers with the same bare HTTP reply, because these tests look only at which
        // searches start, not at what they find.
        ASSERT_TRUE(sites.listen("HTTP/1.0 200 OK\r\n\r\nx"));
        engine = std::make_unique<SearchEngine>(SourceTable(sites.config()),
                                                ProgramFolder(home.path(), home.path()), prompts);
        engine->setTimings({1, 2000});
        follower = std::make_unique<MprisFollower>(MprisFollower::sessionBusIfAny());
        follower->start();
        // Waiting for readiness here keeps the window from being handed a follower that has not
        // finished starting.
        ASSERT_TRUE(waitUntil([this] { return follower->isReady(); }, kWaitMs));
        window = std::make_unique<SearchWindow>(*engine, prompts, shell, sites.config());
        window->setMprisFollower(follower.get());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The tick starts last, once the window is exposed and holds the follower, so its first
        // timeout already has a follower to read.
        window->startPlayerTick();
    }

    void TearDown() override
    {
        // The fake player goes first so it leaves the bus; waiting until the follower lists no
        // players keeps it from leaking into the next test.
        vlc.reset();
        if (follower)
            waitUntil([this] { return follower->players().empty(); }, kWaitMs);
        // The window goes before the engine, which it was built on by reference.
        window.reset();
        engine.reset();
    }

    // The lyrics window's player line: the artists joined by a comma, then " - " and the title, or
    // "N/A" when no player is known, as the tests expect.
    QString label() { return window->lyricsWindow()->playerLine(); }

    QTemporaryDir home;
    ScriptedWindowPrompts prompts;
    RecordingShell shell;
    FiveSites sites;
    std::unique_ptr<SearchEngine> engine;
    std::unique_ptr<MprisFollower> follower;
    std::unique_ptr<SearchWindow> window;
    std::unique_ptr<FakeMprisPlayer> vlc;
};

TEST_F(MprisWindowTest, AMetadataChangeStartsExactlyOneSearchForTheNewSongAtTheNextTick)
{
    // Before any player appears, the label reads only "Player".
    EXPECT_EQ(part<QLabel>(*window->lyricsWindow(), "Label13")->text(), QStringLiteral("Player"));
    vlc = std::make_unique<FakeMprisPlayer>(
        QStringLiteral("vlc"), QStringLiteral("Playing"),
        FakeMprisPlayer::song({"Band"}, "Tune", "Record", 200'000'000, "/t/1"));
    ASSERT_TRUE(vlc->isRegistered());
    ASSERT_TRUE(waitUntil([this] { return label() == "Band - Tune"; }, kWaitMs));
    // The player is seen, but with the auto-get box clear the engine stays idle.
    EXPECT_EQ(engine->state().statusText, kStatusIdle) << "auto-get is off";

    // Ticking auto-get turns the current song, Band - Tune, into a search. The test waits for it
    // to end so that the change below is the only new search.
    part<QCheckBox>(*window, "autogett1")->setChecked(true);
    ASSERT_TRUE(waitUntil([this] { return engine->state().artist == "Band"; }, kWaitMs));
    ASSERT_TRUE(waitUntil([this] { return !engine->isSearching(); }, kWaitMs));

    // The player's news is taken in when it comes; the network is asked once the song has
    // held for a moment, the boxes filled at once.
    bool settlingAtChange = false;
    QObject listening;
    // Records whether the window is already settling on the new artist, with its settle timer
    // running, at the moment the follower reports the change. Once true, the flag stays true.
    QObject::connect(follower.get(), &MprisFollower::changed, &listening, [&] {
        settlingAtChange =
            settlingAtChange || (window->autoget().settleTimer()->isActive() &&
                                 window->autoget().settling()->artist == QStringLiteral("Other"));
    });
    QSignalSpy started(engine.get(), &SearchEngine::searchStarted);
    int ticks = 0;
    // Counts the window's own ticks so the test can wait for a number of them below.
    QObject::connect(part<QTimer>(*window, "Timer1"), &QTimer::timeout, &listening,
                     [&] { ++ticks; });

    // The length is in microseconds, as MPRIS gives it: 181,600,000 is 181.6 s, which the engine's
    // hints hold as 182. Only the first of the two artists is searched, while the label names
    // both.
    vlc->setMetadata(FakeMprisPlayer::song({"Other", "Guest"}, "Song", "LP", 181'600'000, "/t/2"));
    ASSERT_TRUE(started.wait(kWaitMs));
    EXPECT_TRUE(settlingAtChange);
    EXPECT_EQ(started.at(0).at(0).toString(), QStringLiteral("Other"));
    EXPECT_EQ(started.at(0).at(1).toString(), QStringLiteral("Song"));
    EXPECT_EQ(window->artist(), QStringLiteral("Other"));
    EXPECT_EQ(window->song(), QStringLiteral("Song"));
    EXPECT_EQ(engine->state().hints.album, QStringLiteral("LP"));
    EXPECT_EQ(engine->state().hints.seconds, 182);
    EXPECT_EQ(label(), QStringLiteral("Other, Guest - Song"));

    const int after = ticks;
    // Five more ticks with unchanged metadata must not start a second search.
    ASSERT_TRUE(waitUntil([&] { return ticks >= after + 5; }, kWaitMs));
    EXPECT_EQ(started.size(), 1) << "the same song on the ticks after starts none";
}

TEST_F(MprisWindowTest, PlayerSongFillsTheBoxesFromTheFollowedPlayer)
{
    // The player is paused, yet the label still names its song.
    vlc = std::make_unique<FakeMprisPlayer>(QStringLiteral("vlc"), QStringLiteral("Paused"),
                                            FakeMprisPlayer::song({"Band", "Guest"}, "Tune"));
    ASSERT_TRUE(vlc->isRegistered());
    ASSERT_TRUE(waitUntil([this] { return label() == "Band, Guest - Tune"; }, kWaitMs));
    // Copying fills the boxes with the first artist and the title but starts no search.
    window->copyPlayerSong();
    EXPECT_EQ(window->artist(), QStringLiteral("Band"));
    EXPECT_EQ(window->song(), QStringLiteral("Tune"));
    EXPECT_FALSE(engine->isSearching()) << "no search";

    // Dropping the fake player takes it off the bus, and the label falls back to "N/A".
    vlc.reset();
    EXPECT_TRUE(waitUntil([this] { return label() == "N/A"; }, kWaitMs))
        << "the player quit and there is no player window";
}

} // namespace
