/*
 * Tests PlayPosition's arithmetic and MprisPosition, which reads a player's Position over the bus
 * and carries it forward between reads. The fixture registers one paused fake player and an
 * MprisPosition, and each test calls follow with the player's owner, status and rate. A playing
 * player is polled once a second by a repeating timer. A paused one is read once and held, and
 * Seeked signals update the position without a read. The last test checks that a player reporting
 * its position in coarse steps never appears to move backwards, while a real jump back is still
 * followed.
 */
#include "player/mprisposition.h"

#include "player/mprisfollower.h"
#include "player/playposition.h"
#include "support/fakemprisplayer.h"
#include "support/testenv.h"

#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace melvane;
using namespace melvane::test;

namespace {

// Upper bound for each wait in milliseconds.
constexpr int kWaitMs = 5000;

// The numbers trace the formula. A position of 4000 ms read at clock 100 reaches 4000 + (1100 −
// 100) × 1.0 = 5000 at clock 1100, and reaches 10 s at 100 + 6000 / 1.0 = 6100. At rate 2 these
// are 6000 and 3100. A held position or rate 0 stays at 4000, and when() returns −1.
TEST(PlayPosition, CarriesThePositionForwardOnlyWhileThePlayerAdvances)
{
    struct Case {
        const char *name;
        PlayPosition position;
        qint64 nowMs;
        qint64 at;
        qint64 whenAt10s; // clock time at which it reaches 10 s
    };
    const Case cases[] = {
        {"playing", {4000, 100, 1.0, true}, 1100, 5000, 6100},
        {"playing at double speed", {4000, 100, 2.0, true}, 1100, 6000, 3100},
        {"paused: held", {4000, 100, 1.0, false}, 60000, 4000, -1},
        {"rate 0: never gets there", {4000, 100, 0.0, true}, 1100, 4000, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.position.at(c.nowMs), c.at);
        EXPECT_EQ(c.position.when(10000), c.whenAt10s);
    }
}

// One fake player named "positioned", paused on a known song, and an MprisPosition on the same
// session bus.
class MprisPositionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MELVANE_REQUIRE_PRIVATE_BUS();
        player = std::make_unique<FakeMprisPlayer>(QStringLiteral("positioned"),
                                                   QStringLiteral("Paused"),
                                                   FakeMprisPlayer::song({"Band"}, "Tune"));
        ASSERT_TRUE(player->isRegistered());
        position = std::make_unique<MprisPosition>(QDBusConnection::sessionBus());
    }

    std::unique_ptr<FakeMprisPlayer> player;
    std::unique_ptr<MprisPosition> position;
};

TEST_F(MprisPositionTest, APausedPlayerIsReadOnceAndHeld)
{
    // The fake's position is in microseconds; 42,500,000 µs is read back as 42500 ms.
    player->setPosition(42'500'000);
    QSignalSpy moved(position.get(), &MprisPosition::moved);
    position->follow(player->owner(), MprisStatus::Paused, 1.0);
    ASSERT_TRUE(moved.wait(kWaitMs));
    EXPECT_TRUE(position->isKnown());
    EXPECT_EQ(position->positionMs(), 42500);
    EXPECT_FALSE(position->position().advancing);
    // A paused position does not change by itself, so the read timer stays off and exactly one
    // Position read is made.
    EXPECT_FALSE(position->readTimer()->isActive()) << "a held position is not polled";
    EXPECT_EQ(player->positionReads(), 1);
}

TEST_F(MprisPositionTest, APlayingPlayerIsReadEverySecondAtMostAndAPausedOneNotAtAll)
{
    player->setRate(1.5);
    player->setStatus(QStringLiteral("Playing"));
    QSignalSpy moved(position.get(), &MprisPosition::moved);
    position->follow(player->owner(), MprisStatus::Playing, 1.5);
    ASSERT_TRUE(moved.wait(kWaitMs));
    EXPECT_TRUE(position->position().advancing);
    EXPECT_EQ(position->position().rate, 1.5);
    EXPECT_TRUE(position->readTimer()->isActive());
    // While playing, the position is re-read every 1000 ms by a repeating timer, and the rate
    // given to follow is kept.
    EXPECT_EQ(position->readTimer()->interval(), 1000);
    EXPECT_FALSE(position->readTimer()->isSingleShot());

    // Switching to Paused stops the timer at once, with no bus round trip, so no wait is needed
    // before the checks.
    position->follow(player->owner(), MprisStatus::Paused, 1.5);
    EXPECT_FALSE(position->readTimer()->isActive());
    EXPECT_FALSE(position->position().advancing);
    position->stop();
    EXPECT_TRUE(position->owner().isEmpty());
    EXPECT_FALSE(position->readTimer()->isActive());
}

TEST_F(MprisPositionTest, SeekedTellsThePositionWithoutARead)
{
    QSignalSpy moved(position.get(), &MprisPosition::moved);
    position->follow(player->owner(), MprisStatus::Paused, 1.0);
    ASSERT_TRUE(moved.wait(kWaitMs)) << "the one read of a paused player";
    const int reads = player->positionReads();
    // The seek sends 90 s in microseconds; the position must change without adding a Position
    // read.
    player->seek(90'000'000);
    ASSERT_TRUE(moved.wait(kWaitMs));
    EXPECT_EQ(position->positionMs(), 90000);
    EXPECT_EQ(player->positionReads(), reads);
}

TEST_F(MprisPositionTest, ASeekOfAnotherPlayerIsNotHeard)
{
    player->setPosition(10'000'000);
    auto other = std::make_unique<FakeMprisPlayer>(
        QStringLiteral("other"), QStringLiteral("Paused"), FakeMprisPlayer::song({"X"}, "Y"));
    ASSERT_TRUE(other->isRegistered());
    QSignalSpy moved(position.get(), &MprisPosition::moved);
    position->follow(player->owner(), MprisStatus::Paused, 1.0);
    ASSERT_TRUE(moved.wait(kWaitMs));
    // The other player's seek must not reach this position; the count of two is the first read and
    // this player's own seek.
    other->seek(70'000'000);
    player->seek(20'000'000);
    ASSERT_TRUE(moved.wait(kWaitMs));
    EXPECT_EQ(position->positionMs(), 20000);
    EXPECT_EQ(moved.size(), 2);
}

// The rate is read and updated by MprisFollower, not by MprisPosition; this test checks both the
// first value and a later update from a signal.
TEST_F(MprisPositionTest, ThePlayersRateIsReadAndKeptCurrent)
{
    player->setRate(2.0);
    MprisFollower follower(QDBusConnection::sessionBus());
    follower.start();
    ASSERT_TRUE(waitUntil([&] { return follower.followed() != nullptr; }, kWaitMs));
    EXPECT_EQ(follower.followed()->rate, 2.0) << "read with the other properties";
    player->setRate(0.5);
    EXPECT_TRUE(waitUntil([&] { return follower.followed()->rate == 0.5; }, kWaitMs))
        << "taken from PropertiesChanged";
}

} // namespace

namespace {

// VLC tells its position in steps of about 280 ms: a read that lands just behind the position
// carried forward is its coarse clock, and the position (and so the highlight) never goes back
// for it. A real jump back is still followed.
TEST_F(MprisPositionTest, APlayerThatTellsItsPositionInStepsNeverSeemsToMoveBack)
{
    // Positions are reported in 280,000 µs (280 ms) steps, so a read can land behind the position
    // carried forward since the last read.
    player->setPositionStep(280'000);
    player->setPosition(5'000'000);
    player->setStatus(QStringLiteral("Playing"));
    // A 20 ms read interval makes many reads happen within the test's time.
    position->setReadInterval(20);
    position->follow(player->owner(), MprisStatus::Playing, 1.0);
    ASSERT_TRUE(waitUntil([this] { return position->isKnown(); }, kWaitMs));

    qint64 last = position->positionMs();
    int backwards = 0;
    // Samples every 5 ms and counts each time the position is lower than the previous sample.
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, [&] {
        const qint64 now = position->positionMs();
        backwards += now < last;
        last = now;
    });
    sample.start(5);
    const int reads = player->positionReads();
    // Waits for 60 more reads, about 1.2 s at 20 ms each, with a 10 s limit.
    ASSERT_TRUE(waitUntil([&] { return player->positionReads() >= reads + 60; }, 10000));
    sample.stop();
    EXPECT_EQ(backwards, 0);

    player->setPosition(1'000'000); // back without a Seeked, as a player may
    // A jump from about 5 s down to 1 s is far larger than one step, so it must be followed and
    // the position must drop below 2 s.
    EXPECT_TRUE(waitUntil([this] { return position->positionMs() < 2000; }, kWaitMs));
}

} // namespace
