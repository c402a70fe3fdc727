/*
 * Checks that when there is no D-Bus session bus, or the bus cannot be reached, MPRIS following
 * turns off without any Qt log message, and the player window's title is still read and split.
 * Each test swaps in recordMessage as the Qt message handler and runs the follower. It then puts
 * the previous handler back and expects the recorded list to be empty.
 */
#include "player/mprisfollower.h"
#include "player/playerwatch.h"

#include "search/searchengine.h"
#include "support/fakewindowtitles.h"
#include "support/qtprinters.h"
#include "support/scriptedprompts.h"

#include <QTemporaryDir>

#include "support/testenv.h"

#include <gtest/gtest.h>

#include <optional>

using namespace melvane;
using namespace melvane::test;

namespace {

// Shared by both tests and filled only while recordMessage is installed, so each test clears it
// first.
QList<QString> g_messages;

void recordMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_messages << text;
}

TEST(NoSessionBus, MprisIsOffSilentlyAndThePlayerWindowIsFollowedAsBefore)
{
    QTemporaryDir runtime; // holds no user bus
    // With the bus address unset and the runtime folder pointing at an empty temporary folder,
    // sessionBusIfAny has no session bus to find.
    const ScopedEnvironmentVariable address("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    const ScopedEnvironmentVariable folder("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);

    MprisFollower follower(MprisFollower::sessionBusIfAny());
    follower.start();
    EXPECT_FALSE(follower.isOn());
    EXPECT_TRUE(follower.isReady()) << "nothing to wait for";
    EXPECT_EQ(follower.followed(), nullptr);

    FakeWindowTitles titles;
    titles.title = QStringLiteral("2. Band - Tune - Winamp");
    PlayerWatch watch;
    watch.setTitleSource(&titles);
    watch.setMprisFollower(&follower);
    // The follower is off, so the song can only come from the window title read through the fake
    // source.
    watch.playerWatch(false);
    EXPECT_EQ(watch.state().winampSong, QStringLiteral("Band - Tune"));
    EXPECT_TRUE(watch.splitPlayerSong());
    EXPECT_EQ(watch.state().winampArtist, QStringLiteral("Band"));

    // The previous handler goes back before the check, so later tests log as before.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_messages.isEmpty()) << g_messages.join(u'\n').toStdString();
}

TEST(NoSessionBus, ABusThatIsNotThereTurnsMprisOffSilently)
{
    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    // A unix socket path that does not exist gives a connection that never connects. The named
    // connection is removed again at the end.
    MprisFollower follower(QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/melvane-test-bus"), QStringLiteral("dead-bus")));
    follower.start();
    EXPECT_FALSE(follower.isOn());
    EXPECT_TRUE(follower.isReady());
    EXPECT_EQ(follower.followed(), nullptr);
    QDBusConnection::disconnectFromBus(QStringLiteral("dead-bus"));
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_messages.isEmpty()) << g_messages.join(u'\n').toStdString();
}

} // namespace
