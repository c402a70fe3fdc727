#include "player/syncedfollowing.h"

#include "player/lrc.h"
#include "player/mprisfollower.h"
#include "support/fakemprisplayer.h"
#include "support/qtprinters.h"
#include "support/testenv.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

using namespace melvane;
using namespace melvane::test;

namespace {

constexpr int kWaitMs = 5000;

// lines lines of timed lyrics, one every spacingMs from the first at spacingMs.
QString lyricsEvery(int spacingMs, int lines)
{
    QString text;
    for (int i = 1; i <= lines; ++i)
        text += lrc::stamp(qint64(i) * spacingMs) + QStringLiteral("line %1\n").arg(i);
    return text;
}

// Following without a window: a fake player on the private bus, the follower that finds it.
class SyncedFollowingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MELVANE_REQUIRE_PRIVATE_BUS();
        follower = std::make_unique<MprisFollower>(MprisFollower::sessionBusIfAny());
        follower->start();
        ASSERT_TRUE(waitUntil([this] { return follower->isReady(); }, kWaitMs));
        following = std::make_unique<SyncedFollowing>();
        following->setFollower(follower.get());
    }

    void TearDown() override
    {
        following.reset();
        player.reset();
        if (follower)
            waitUntil([this] { return follower->players().empty(); }, kWaitMs);
    }

    void play(const QVariantMap &metadata, const QString &status = QStringLiteral("Playing"))
    {
        player = std::make_unique<FakeMprisPlayer>(QStringLiteral("vlc"), status, metadata);
        ASSERT_TRUE(player->isRegistered());
        ASSERT_TRUE(waitUntil([this] { return follower->followed() != nullptr; }, kWaitMs));
    }

    std::unique_ptr<MprisFollower> follower;
    std::unique_ptr<SyncedFollowing> following;
    std::unique_ptr<FakeMprisPlayer> player;
};

// A search typed by hand, or a row of another source, follows the playing song when the names
// are the same once tidied, and the lengths within two seconds when both are known.
TEST_F(SyncedFollowingTest, TheSongPlayingIsKnownByItsTidiedNamesAndItsLength)
{
    play(FakeMprisPlayer::song({"Harbor Lights Band feat. Guest"},
                               "Harbor Lights (Remastered 2011)", "Bay", 201'400'000));
    struct Case {
        const char *name;
        SongNames row;
        SongNames search;
        bool follows;
    };
    const Case cases[] = {
        {"the clean names, the length within 2 s",
         {"Harbor Lights Band", "Harbor Lights", 203},
         {},
         true},
        {"the clean names, no length", {"harbor lights band", "Harbor Lights", 0}, {}, true},
        {"the clean names typed in the search",
         {"Someone", "Else", 0},
         {"Harbor Lights Band", "Harbor Lights", 0},
         true},
        {"a length 4 s longer", {"Harbor Lights Band", "Harbor Lights", 205}, {}, false},
        {"another song", {"Harbor Lights Band", "Other Lights", 201}, {}, false},
        {"another artist", {"Other Band", "Harbor Lights", 201}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        following->show(
            {QString::fromLatin1(c.name), c.row, c.search, lrc::parse(lyricsEvery(1000, 3))});
        EXPECT_EQ(following->isFollowing(), c.follows);
        following->clear();
        EXPECT_FALSE(following->isFollowing());
    }
}

// VLC tells its position in steps of about 280 ms; the line sung never goes back for it, and
// every line is reached in turn.
TEST_F(SyncedFollowingTest, ASteppedPlayerClockNeverMovesTheLineBack)
{
    play(FakeMprisPlayer::song({"Band"}, "Tune"), QStringLiteral("Paused"));
    player->setPositionStep(280'000);
    following->show(
        {QStringLiteral("row"), {"Band", "Tune", 0}, {}, lrc::parse(lyricsEvery(50, 64))});
    ASSERT_TRUE(following->isFollowing());
    following->setReadInterval(20);
    QList<int> lines;
    QObject::connect(following.get(), &SyncedFollowing::lineChanged, following.get(),
                     [&lines](int line) { lines.append(line); });
    player->setStatus(QStringLiteral("Playing"));
    ASSERT_TRUE(waitUntil([&] { return following->currentLine() >= 60; }, 10000));
    for (qsizetype i = 1; i < lines.size(); ++i)
        EXPECT_GT(lines[i], lines[i - 1]) << "at change " << i;
    EXPECT_GE(player->positionReads(), 60) << "read often enough to land behind";
}

// Where lyrics with timings are saved beside the song: only beside an existing regular file
// whose address names nothing else.
TEST_F(SyncedFollowingTest, BesideTheSongOnlyForARegularFileOfItsOwn)
{
    QTemporaryDir music;
    const QString song = music.filePath(QStringLiteral("Band - Tune.flac"));
    ASSERT_TRUE(QFile(song).open(QIODevice::WriteOnly));
    struct Case {
        const char *name;
        QString url;
        QString beside;
    };
    const Case cases[] = {
        {"a song file", QUrl::fromLocalFile(song).toString(),
         music.filePath(QStringLiteral("Band - Tune.lrc"))},
        {"a folder", QUrl::fromLocalFile(music.path()).toString(), {}},
        {"a file that is not there",
         QUrl::fromLocalFile(music.filePath("gone.flac")).toString(),
         {}},
        {"a line break in the name", QUrl::fromLocalFile(song).toString() + "%0Ax", {}},
        {"a stream", QStringLiteral("https://radio.invalid/live"), {}},
    };
    play(FakeMprisPlayer::song({"Band"}, "Tune"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap metadata = FakeMprisPlayer::song({"Band"}, "Tune");
        metadata.insert(QStringLiteral("xesam:url"), c.url);
        QSignalSpy changed(follower.get(), &MprisFollower::changed);
        player->setMetadata(metadata);
        ASSERT_TRUE(changed.wait(kWaitMs));
        following->show(
            {QStringLiteral("row"), {"Band", "Tune", 0}, {}, lrc::parse(lyricsEvery(1000, 2))});
        ASSERT_TRUE(following->isFollowing());
        EXPECT_EQ(following->besideSongPath(), c.beside);
    }
}

} // namespace
