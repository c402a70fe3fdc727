// Real songs from a player with the stock set-up: LRCLIB alone is asked (the five sites keep
// their reserved names), what it answers is cached, a timing fix outlives the song, and skipping
// through songs asks only for the one that holds.
#include "player/lrc.h"
#include "player/mprisfollower.h"
#include "player/playerwatch.h"
#include "player/syncedfollowing.h"
#include "results/lyricscache.h"
#include "search/autoget.h"
#include "search/searchengine.h"
#include "support/fakelrclib.h"
#include "support/fakemprisplayer.h"
#include "support/qtprinters.h"
#include "support/scriptedprompts.h"
#include "support/searchrecorder.h"
#include "support/testenv.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace melvane;
using namespace melvane::test;

namespace {

constexpr int kWaitMs = 5000;
const QString kSynced = QStringLiteral("[00:01.00]one\n[00:02.00]two\n[00:03.00]three\n");

class RealSongsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MELVANE_REQUIRE_PRIVATE_BUS();
        ASSERT_TRUE(lrclib.listen());
        QList<CatalogueTrack> catalogue;
        for (int i = 0; i < 12; ++i)
            catalogue.append({QStringLiteral("Band"),
                              QStringLiteral("Song %1").arg(i),
                              {},
                              200,
                              QStringLiteral("words %1").arg(i),
                              kSynced});
        lrclib.knowTracks(catalogue);
        // The stock set-up: melvane.conf names LRCLIB's address and nothing else.
        DeploymentConfig config = DeploymentConfig::parse(
            QStringLiteral("[lrclib]\nbase = %1\n").arg(lrclib.base().toString()));
        engine = std::make_unique<SearchEngine>(SourceTable(config),
                                                ProgramFolder(home.path(), home.path()), prompts);
        seen.listenTo(*engine);
        follower = std::make_unique<MprisFollower>(MprisFollower::sessionBusIfAny());
        follower->start();
        ASSERT_TRUE(waitUntil([this] { return follower->isReady(); }, kWaitMs));
        watch.setMprisFollower(follower.get());
        autoget = std::make_unique<AutoGet>(*engine, watch);
        QObject::connect(follower.get(), &MprisFollower::changed, autoget.get(), &AutoGet::look);
        engine->setAutogetOn(true);
    }

    void TearDown() override
    {
        autoget.reset();
        player.reset();
        if (follower)
            waitUntil([this] { return follower->players().empty(); }, kWaitMs);
    }

    QVariantMap song(int number) const
    {
        return FakeMprisPlayer::song({"Band"}, QStringLiteral("Song %1").arg(number), {},
                                     200'000'000, QStringLiteral("/t/%1").arg(number));
    }

    // The player goes to another song; returns once the follower has taken it in.
    bool playSong(int number)
    {
        if (!player) {
            player = std::make_unique<FakeMprisPlayer>(QStringLiteral("vlc"),
                                                       QStringLiteral("Playing"), song(number));
            return player->isRegistered() &&
                   waitUntil([this] { return follower->followed() != nullptr; }, kWaitMs);
        }
        QSignalSpy changed(follower.get(), &MprisFollower::changed);
        player->setMetadata(song(number));
        return changed.wait(kWaitMs);
    }

    int requests() { return int(lrclib.site().requestPaths().size()); }

    QTemporaryDir home;
    ScriptedPrompts prompts;
    FakeLrclib lrclib;
    std::unique_ptr<SearchEngine> engine;
    SearchRecorder seen;
    std::unique_ptr<MprisFollower> follower;
    PlayerWatch watch;
    std::unique_ptr<AutoGet> autoget;
    std::unique_ptr<FakeMprisPlayer> player;
};

// The stock set-up asks LRCLIB alone and stores its answer: the song played again is answered
// from its file, and the timing fix made while it played comes back with it to the follower.
TEST_F(RealSongsTest, TheStockSetUpCachesAndTheTimingFixOutlivesTheSong)
{
    autoget->setSettleMs(0);
    ASSERT_TRUE(playSong(1));
    ASSERT_TRUE(waitUntil([this] { return seen.finished.size() == 1; }, kWaitMs));
    EXPECT_FALSE(seen.finished[0].sourceFailed) << "no unnamed site is asked, none fails";
    EXPECT_TRUE(seen.finished[0].cacheable);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(engine->phase(i), SourcePhase::Idle) << "site " << i;
    const QString file = home.filePath(QStringLiteral("Band - Song 1.lyr"));
    ASSERT_TRUE(QFile::exists(file));
    const int firstSet = requests();
    EXPECT_EQ(firstSet, 1) << "/api/get found it";

    // Alt+Right while the song plays: shown half a second later, kept in the song's file.
    SyncedFollowing following;
    following.setFollower(follower.get());
    ASSERT_EQ(seen.rows.size(), 1);
    const SearchResult row = seen.rows[0];
    ASSERT_TRUE(engine->setSyncedOffset(row, -500));
    const FoundMatch *match = engine->matchOfRow(row);
    following.show({QStringLiteral("row"),
                    {match->artist, match->song, match->seconds},
                    {},
                    lrc::parse(match->synced)});
    ASSERT_TRUE(following.isFollowing());
    EXPECT_EQ(following.offsetMs(), -500);

    ASSERT_TRUE(playSong(2));
    ASSERT_TRUE(waitUntil([this] { return seen.finished.size() == 2; }, kWaitMs));
    following.clear();
    ASSERT_TRUE(playSong(1));
    ASSERT_TRUE(waitUntil([this] { return seen.finished.size() == 3; }, kWaitMs));
    EXPECT_TRUE(seen.finished[2].fromCache);
    EXPECT_EQ(requests(), firstSet + 1) << "song 2 alone was asked for";
    ASSERT_EQ(seen.rows.size(), 1);
    const FoundMatch *again = engine->matchOfRow(seen.rows[0]);
    following.show({QStringLiteral("again"),
                    {again->artist, again->song, again->seconds},
                    {},
                    lrc::parse(again->synced)});
    ASSERT_TRUE(following.isFollowing());
    EXPECT_EQ(following.offsetMs(), -500) << "the fix came back with the song";
}

// Ten songs skipped through in a moment ask for the one that holds; a song whose file is there
// is answered at once.
TEST_F(RealSongsTest, SkippingThroughSongsAsksOnlyForTheOneThatHolds)
{
    // Long enough that ten changes on a loaded machine fall within it.
    autoget->setSettleMs(1500);
    for (int i = 1; i <= 10; ++i)
        ASSERT_TRUE(playSong(i)) << i;
    EXPECT_EQ(seen.started, 0) << "nothing asked while the songs change";
    ASSERT_TRUE(autoget->settling());
    EXPECT_EQ(autoget->settling()->title, QStringLiteral("Song 10"));
    ASSERT_TRUE(waitUntil([this] { return seen.finished.size() == 1; }, kWaitMs));
    EXPECT_EQ(seen.song, QStringLiteral("Song 10"));
    EXPECT_EQ(lrclib.site().requestPaths(),
              QList<QByteArray>{"/api/get?artist_name=Band&track_name=Song%2010&duration=200"});

    // Back to a song with a file: no wait, no request.
    ASSERT_TRUE(playSong(11));
    ASSERT_TRUE(playSong(10));
    EXPECT_EQ(seen.started, 2);
    EXPECT_TRUE(seen.finished.last().fromCache);
    EXPECT_FALSE(autoget->settling());
    EXPECT_EQ(requests(), 1);
}

} // namespace
