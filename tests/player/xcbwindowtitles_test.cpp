/*
 * Tests XcbWindowTitles and XcbWindowWatch against a real X server on DISPLAY, with X11Window
 * playing the player. The first tests find the player window by its WM_CLASS among other windows
 * and read its title from _NET_WM_NAME or WM_NAME. PlayerFollowTest runs a SearchWindow over
 * FiveSites with only the first source checked and a 10 ms poll. It then follows the player label
 * and the auto-get searches as the fake player's title changes. The last test adds the window
 * watch and checks that the tick runs only while a player window or a search is there.
 */
#include "platform/xcbwindowtitles.h"
#include "platform/xcbwindowwatch.h"

#include "search/searchengine.h"
#include "support/fivesites.h"
#include "support/qtprinters.h"
#include "support/recordingshell.h"
#include "support/scriptedwindowprompts.h"
#include "support/windowfixture.h"
#include "ui/lyricswindow.h"
#include "ui/searchwindow.h"
#include "x11window.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace melvane;
using namespace melvane::test;

namespace {

TEST(XcbWindowTitles, FindsThePlayerWindowAndReadsItsTitle)
{
    XcbWindowTitles titles;
    ASSERT_TRUE(titles.connected()) << "the x11 tests need an X server on DISPLAY";
    // Before any player window exists, 0 stands for none, and reading window 0 gives an empty
    // title.
    EXPECT_EQ(titles.findWinampWindow(), 0u);
    EXPECT_TRUE(titles.readWindowTitle(0).isEmpty());

    // This window has a Winamp-like title but an xterm class, and it is not picked, so the match
    // goes by class, not title.
    X11Window other(QByteArray("xterm\0XTerm\0", 12));
    other.setTitle(QStringLiteral("1. Not - This - Winamp"));
    X11Window player;
    ASSERT_TRUE(player.ok());
    player.setTitle(QString::fromUtf16(u"1. Björk - Jóga - Winamp"));
    EXPECT_EQ(titles.findWinampWindow(), player.id());
    EXPECT_EQ(titles.readWindowTitle(player.id()), QString::fromUtf16(u"1. Björk - Jóga - Winamp"));

    // Only WM_NAME is set here, in Latin-1, which can still hold these accented letters.
    player.setTitle(QString::fromUtf16(u"2. Café - Olé - Winamp"), false, true);
    EXPECT_EQ(titles.readWindowTitle(player.id()), QString::fromUtf16(u"2. Café - Olé - Winamp"))
        << "WM_NAME when there is no _NET_WM_NAME";

    player.reparentIntoFrame();
    EXPECT_EQ(titles.findWinampWindow(), player.id()) << "inside a window manager's frame";

    // Here "Winamp v1.x" is the instance part rather than the class, and the window is still
    // found.
    X11Window byInstance(QByteArray("Winamp v1.x\0other\0", 18));
    player.destroy();
    EXPECT_EQ(titles.findWinampWindow(), byInstance.id()) << "the instance name counts too";
    byInstance.destroy();
    EXPECT_EQ(titles.findWinampWindow(), 0u);
    EXPECT_TRUE(titles.readWindowTitle(player.id()).isEmpty()) << "a window that is gone";
}

TEST(XcbWindowTitles, WithoutADisplayThereIsNoWindow)
{
    // The constructor takes a display name, and ":97" is expected to have no server behind it.
    XcbWindowTitles titles(":97");
    EXPECT_FALSE(titles.connected());
    EXPECT_EQ(titles.findWinampWindow(), 0u);
}

class PlayerFollowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every site answers with one page of lyrics until a test scripts it otherwise.
        ASSERT_TRUE(sites.listen("HTTP/1.0 200 OK\r\n\r\n<pre>words</pre>"));
        engine = std::make_unique<SearchEngine>(SourceTable(sites.config()),
                                                ProgramFolder(home.path(), home.path()), prompts);
        engine->setTimings({1, 3000, 3000});
        window = std::make_unique<SearchWindow>(*engine, prompts, shell, sites.config());
        window->setWindowTitleSource(&titles);
        // Unchecks sources 1 to 4, so only site 0 is searched.
        for (int i = 1; i < 5; ++i)
            sourceBox(*window, i)->setChecked(false);
        window->setPollInterval(10);
        window->show();
        window->startPlayerTick();
    }

    void TearDown() override
    {
        // The window goes before the engine it was built on.
        window.reset();
        engine.reset();
    }

    // Waits up to 3 s for the lyrics window's player line to read text.
    bool shows(const QString &text)
    {
        return QTest::qWaitFor(
            [this, &text] { return window->lyricsWindow()->playerLine() == text; }, 3000);
    }

    QTemporaryDir home;
    ScriptedWindowPrompts prompts;
    RecordingShell shell;
    FiveSites sites;
    XcbWindowTitles titles;
    std::unique_ptr<SearchEngine> engine;
    std::unique_ptr<SearchWindow> window;
};

TEST_F(PlayerFollowTest, TheLabelFollowsThePlayerAndAutoGetSearchesEachNewSong)
{
    EXPECT_TRUE(shows(QStringLiteral("N/A")));
    auto player = std::make_unique<X11Window>();
    ASSERT_TRUE(player->ok());
    player->setTitle(QStringLiteral("4. Some Band - Hello - Winamp"));
    EXPECT_TRUE(shows(QStringLiteral("Some Band - Hello")));
    EXPECT_FALSE(engine->isSearching()) << "auto-get is off";
    EXPECT_FALSE(engine->startTimerActive(0));
    EXPECT_EQ(sites[0]->connectionCount(), 0);

    // Checking auto-get at once searches the song already playing, and the typed-name box is
    // disabled while it does.
    part<QCheckBox>(*window, "autogett1")->setChecked(true);
    ASSERT_TRUE(sites[0]->waitForRequests(1));
    // Spaces become hyphens, and the folder is the artist's first letter in lower case.
    EXPECT_TRUE(sites[0]->requests()[0].startsWith("GET /Lyrics/s/Some-Band/Hello.html "));
    EXPECT_FALSE(part<QLineEdit>(*window, "Text1")->isEnabled());

    sites[0]->setScript(SiteScript::silence());
    player->setTitle(QStringLiteral("5. Other Band - Next Song - Winamp"));
    ASSERT_TRUE(sites[0]->waitForRequests(2));
    EXPECT_TRUE(sites[0]->requests()[1].startsWith("GET /Lyrics/o/Other-Band/Next-Song.html "));
    EXPECT_EQ(window->artist(), QStringLiteral("Other Band"));

    // A song change while that search still waits stops it and starts the next.
    sites[0]->setScript(SiteScript::whole("HTTP/1.0 200 OK\r\n\r\n"));
    player->setTitle(QStringLiteral("6. Third - Song - Winamp"));
    ASSERT_TRUE(sites[0]->waitForRequests(3));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !engine->isSearching(); }, 5000));
    EXPECT_FALSE(engine->startTimerActive(0)) << "one search per change";
    // Each of the three title changes made exactly one request.
    EXPECT_EQ(sites[0]->requests().size(), 3);

    // Destroying the X11Window removes the player window, so the label goes back to "N/A".
    player.reset();
    EXPECT_TRUE(shows(QStringLiteral("N/A")));
    EXPECT_FALSE(engine->isSearching()) << "a closed player starts nothing";
    EXPECT_FALSE(engine->startTimerActive(0));
    EXPECT_EQ(sites[0]->requests().size(), 3);
}

} // namespace

// With the window watch, the tick runs only while there is something to read: a player window,
// or a search's status. The label still follows the player through it.
TEST_F(PlayerFollowTest, WithAWindowWatchTheTickRestsWhileNoPlayerWindowIsThere)
{
    XcbWindowWatch watch;
    ASSERT_TRUE(watch.connected());
    window->setPlayerWindowWatch(&watch);
    EXPECT_FALSE(window->isPlayerTickRunning()) << "no player window, no search";

    auto player = std::make_unique<X11Window>();
    ASSERT_TRUE(player->ok());
    player->setTitle(QStringLiteral("4. Some Band - Hello - Winamp"));
    // The watch notices the new player window and wakes the tick.
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->isPlayerTickRunning(); }, 5000));
    EXPECT_TRUE(shows(QStringLiteral("Some Band - Hello")));

    player.reset();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->isPlayerTickRunning(); }, 5000));
    EXPECT_EQ(window->lyricsWindow()->playerLine(), QStringLiteral("N/A"))
        << "the tick's last look saw the player go";

    // A search by hand wakes it for its status, and it rests again once the search ends.
    sites[0]->setScript(SiteScript::silence());
    window->setNames(QStringLiteral("Some Band"), QStringLiteral("Hello"));
    // The site is silent, so this search by hand is still running for the checks that follow.
    window->search();
    ASSERT_TRUE(engine->isSearching());
    EXPECT_TRUE(window->isPlayerTickRunning());
    // Stopping ends the search, and with no player window the tick then rests again.
    window->stop();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !engine->isSearching(); }, 5000));
    EXPECT_FALSE(window->isPlayerTickRunning());
}
