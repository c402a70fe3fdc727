/*
 * Checks what a start with no settings.ini does while an MPRIS player is playing: the first run
 * ticks auto-get, and the title names the player and the song. A paused or stopped player, or an
 * existing settings file, leaves auto-get off instead. FirstRunTest builds the windows against
 * five sites and creates an MPRIS follower on the private bus. start() runs Startup before
 * starting the follower, so the first run has to wait for the player list. settingsWith builds
 * settings files in the 27-line form, and the last test reads the source marks before any search.
 */
#include "app/firstrun.h"
#include "app/startup.h"

#include "player/mprisfollower.h"
#include "support/fakemprisplayer.h"
#include "support/fivesites.h"
#include "support/fixtures.h"
#include "support/qtprinters.h"
#include "support/testenv.h"
#include "support/windowfixture.h"
#include "ui/imagebutton.h"
#include "ui/sourcestaterow.h"
#include "ui/sourcestates.h"
#include "ui/titlepicture.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace melvane;
using namespace melvane::test;

namespace {

constexpr int kWaitMs = 5000;

// The 27 lines of settings.ini: every source ticked, every option cleared, but for changes.
QByteArray settingsWith(const QMap<int, QByteArray> &changes)
{
    const QList<int> sourceLines{7, 8, 9, 10, 25, 27};
    QByteArray bytes;
    for (int line = 1; line <= 27; ++line) {
        const QByteArray plain = line <= 6 ? " 1500 " : sourceLines.contains(line) ? " 1" : " 0";
        bytes += changes.value(line, plain) + "\r\n";
    }
    return bytes;
}

// A start of the program as main makes it, with an MPRIS follower on the private bus that is
// started only after the settings are read: the first run must wait for it.
class FirstRunTest : public ::testing::Test, public WindowFixture {
protected:
    void SetUp() override
    {
        MELVANE_REQUIRE_PRIVATE_BUS();
        // Every site answers any request with the same short page.
        ASSERT_TRUE(sites.listen("HTTP/1.0 200 OK\r\n\r\nx"));
        config = sites.config();
        buildWindows(config);
        engine->setTimings({1, 2000});
        // The follower is created but not started here, because start() starts it only after the
        // settings are read.
        follower = std::make_unique<MprisFollower>(MprisFollower::sessionBusIfAny());
        window->setMprisFollower(follower.get());
    }

    void TearDown() override
    {
        // Startup goes first because it was built on the window. The player is dropped, and the
        // follower must see it gone before the windows are destroyed.
        startup.reset();
        player.reset();
        if (follower)
            waitUntil([this] { return follower->players().empty(); }, kWaitMs);
        destroyWindows();
    }

    // Reads the settings (or their absence), then lets the follower learn of the players.
    void start()
    {
        startup = std::make_unique<Startup>(*window, ProgramFolder(home.path(), home.path()));
        startup->setSplashIntervals(1, 1);
        startup->run();
        // The follower must not be ready yet, so whatever the first run decides has to wait for
        // it.
        ASSERT_FALSE(follower->isReady()) << "the follower is started after the settings";
        follower->start();
        ASSERT_TRUE(waitUntil([this] { return follower->isReady(); }, kWaitMs));
    }

    void play(const QString &status)
    {
        player = std::make_unique<FakeMprisPlayer>(
            QStringLiteral("vlc"), status,
            FakeMprisPlayer::song({"Aurora Lane"}, "Northern Glass", "Lights", 201'000'000));
        ASSERT_TRUE(player->isRegistered());
    }

    FiveSites sites;
    DeploymentConfig config;
    std::unique_ptr<MprisFollower> follower;
    std::unique_ptr<FakeMprisPlayer> player;
    std::unique_ptr<Startup> startup;
};

TEST_F(FirstRunTest, WithoutSettingsAPlayingPlayerTicksAutoGetAndTheTitleSaysWhatItFollows)
{
    play(QStringLiteral("Playing"));
    start();
    ASSERT_NE(startup->firstRun(), nullptr);
    // A start without settings makes a FirstRun object, which has decided once the follower
    // reports the playing player.
    EXPECT_TRUE(startup->firstRun()->decided());
    EXPECT_EQ(window->option(OptionBox::AutoGet), BoxState::Checked);
    EXPECT_TRUE(part<QCheckBox>(*lyricsWindow(), "autoget")->isChecked());
    EXPECT_TRUE(engine->autogetOn());
    // The title line joins the player's name with the artist and song, the two separated by an en
    // dash.
    EXPECT_EQ(window->followingLine(),
              QString::fromUtf8("Following vlc: Aurora Lane \u2013 Northern Glass"));
    EXPECT_TRUE(part<QLabel>(*window, "following")->isVisibleTo(window.get()));
    // The title picture's tooltip carries the full line.
    EXPECT_EQ(part<TitlePicture>(*window, "Image1")->toolTip(), window->followingLine())
        << "the whole line, however narrow the title";

    // Auto-get fills the boxes and searches once the song has held.
    ASSERT_TRUE(waitUntil([this] { return engine->state().artist == "Aurora Lane"; }, kWaitMs));
    EXPECT_EQ(window->artist(), QStringLiteral("Aurora Lane"));
    EXPECT_EQ(window->song(), QStringLiteral("Northern Glass"));
    // While auto-get follows a player, the name boxes are read-only.
    EXPECT_FALSE(window->namesEditable());

    // Cleared by the person, the title names the program again.
    tick(part<QCheckBox>(*window, "autogett1"), false);
    // Unticking the window's auto-get box also turns auto-get off in the engine and clears the
    // title line.
    EXPECT_FALSE(engine->autogetOn());
    EXPECT_EQ(window->followingLine(), QString());
    EXPECT_FALSE(part<QLabel>(*window, "following")->isVisibleTo(window.get()));
}

TEST_F(FirstRunTest, APausedPlayerOrAnEarlierRunLeavesAutoGetAsTheSettingsSay)
{
    struct Case {
        const char *name;
        const char *status;
        QByteArray settings; // empty: no file
        bool firstRun;
    };
    const QByteArray stored = settingsWith({});
    const Case cases[] = {
        {"a paused player", "Paused", {}, true},
        {"a stopped player", "Stopped", {}, true},
        {"settings.ini with auto-get off", "Playing", stored, false},
    };
    // Each case starts afresh: startup, player and windows are torn down, the follower is rebuilt,
    // and settings.ini is removed or rewritten before the player appears.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startup.reset();
        player.reset();
        // The old player must be gone from the follower before the new one registers.
        waitUntil([this] { return follower->players().empty(); }, kWaitMs);
        destroyWindows();
        buildWindows(config);
        follower = std::make_unique<MprisFollower>(MprisFollower::sessionBusIfAny());
        window->setMprisFollower(follower.get());
        QFile::remove(home.filePath(QStringLiteral("settings.ini")));
        if (!c.settings.isEmpty()) {
            ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("settings.ini")), c.settings));
        }

        play(QString::fromLatin1(c.status));
        start();
        // A first run exists only when settings.ini is absent.
        EXPECT_EQ(startup->firstRun() != nullptr, c.firstRun);
        // Whatever the player's state, auto-get stays off in these cases.
        EXPECT_EQ(window->option(OptionBox::AutoGet), BoxState::Unchecked);
        EXPECT_FALSE(engine->autogetOn());
        EXPECT_EQ(window->followingLine(), QString());
    }
}

// Before any search the marks under the list say which sources a search would ask, from the
// boxes as the settings left them: a ticked source is never "off".
TEST_F(FirstRunTest, BeforeAnySearchTheMarksFollowTheBoxesTheSettingsSet)
{
    struct Case {
        const char *name;
        QByteArray settings;       // empty: no file
        QList<SourceState> states; // the sources with a box
    };
    const QByteArray someOff = settingsWith({{8, " 0"}, {9, " 2"}});
    using S = SourceState;
    const Case cases[] = {
        {"no settings.ini", {}, {S::Ready, S::Ready, S::Ready, S::Ready, S::Ready, S::Ready}},
        {"one box cleared, one greyed",
         someOff,
         {S::Ready, S::Off, S::Off, S::Ready, S::Ready, S::Ready}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startup.reset();
        destroyWindows();
        buildWindows(config);
        QFile::remove(home.filePath(QStringLiteral("settings.ini")));
        if (!c.settings.isEmpty()) {
            ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("settings.ini")), c.settings));
        }
        // Runs without a player or a started follower, so only the settings decide the marks.
        startup = std::make_unique<Startup>(*window, ProgramFolder(home.path(), home.path()));
        startup->setSplashIntervals(1, 1);
        startup->run();
        const SourceStateRow *row = part<SourceStateRow>(*lyricsWindow(), "sourceStates");
        ASSERT_NE(row, nullptr);
        // Six sources have a box and a mark, at indexes 0 to 5.
        for (int i = 0; i < int(c.states.size()); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(row->state(i), c.states[i]);
        }
    }
}

} // namespace
