/*
 * Tests how MprisFollower chooses which MPRIS player to follow and keeps that player's song,
 * status, rate and seek ability current from bus signals. Each table case is a list of Steps that
 * BusTest::run applies to fake players on the private bus. After each step that changes a player,
 * run waits until the follower holds the result, so the checks at the end see a settled state. The
 * fixed tests cover other rules: hand-over to another player with no gap, one GetAll per player,
 * bursts of invalidations merged into few reads, and rates outside the accepted range stored as 1.
 */
#include "player/mprisfollower.h"

#include "support/fakemprisplayer.h"
#include "support/qtprinters.h"
#include "support/testenv.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <ostream>

using namespace melvane;
using namespace melvane::test;

namespace {

// Upper bound for each wait in milliseconds; waitUntil and QSignalSpy::wait return as soon as the
// condition holds, so this only limits how long a failing test takes.
constexpr int kWaitMs = 5000;

// One thing that happens on the bus.
struct Step {
    // Follow creates and starts the follower, Start registers a fake player, Status and Song
    // change a running fake, and Quit destroys it.
    enum class Kind { Follow, Start, Status, Song, Quit };
    Kind kind;
    // Short player name such as "vlc", used both as the fake's name and as the key in
    // BusTest::players; status is used only by Start and Status, metadata only by Start and Song.
    QString player;
    QString status;
    QVariantMap metadata;
};

// Each builder fills only the fields its kind reads and leaves the rest empty.
Step follow()
{
    return {Step::Kind::Follow, {}, {}, {}};
}
Step start(const char *player, const char *status, const QVariantMap &metadata)
{
    return {Step::Kind::Start, QString::fromLatin1(player), QString::fromLatin1(status), metadata};
}
Step status(const char *player, const char *value)
{
    return {Step::Kind::Status, QString::fromLatin1(player), QString::fromLatin1(value), {}};
}
Step song(const char *player, const QVariantMap &metadata)
{
    return {Step::Kind::Song, QString::fromLatin1(player), {}, metadata};
}
Step quit(const char *player)
{
    return {Step::Kind::Quit, QString::fromLatin1(player), {}, {}};
}

// Short form of FakeMprisPlayer::song for the artists-and-title metadata the cases need.
QVariantMap tune(const QStringList &artists, const QString &title)
{
    return FakeMprisPlayer::song(artists, title);
}

// steps are replayed in order; the followed player's short name is then compared with followed and
// its track's shown() text with shown.
struct FollowCase {
    const char *name;
    QList<Step> steps;
    const char *followed; // bus name's last part; "" for none
    // Text the followed track shows, or "" when no player is followed.
    const char *shown;
};

// Lets gtest print a failing parameter by its name instead of as raw bytes.
void PrintTo(const FollowCase &c, std::ostream *out)
{
    *out << c.name;
}

const QVariantMap kBandTune = tune({"Band"}, "Tune");
const QVariantMap kOtherSong = tune({"Other"}, "Song");

// The expected names encode the follow order. In OfTwoPausedTheOneThatPlayedLast, mpv began
// playing after vlc, so once both are paused mpv is followed even though vlc paused last. In
// OfTwoPlayingAtStartTheLaterOneWins, pausing vlc and playing it again makes it the most recent to
// play, so it takes over from mpv. A Paused player is followed only when none is playing, and a
// Stopped one is never followed.
const FollowCase kCases[] = {
    {"OnePlayerPlaying", {follow(), start("vlc", "Playing", kBandTune)}, "vlc", "Band - Tune"},
    {"APlayerThatPlayedBeforeMelvaneStarted",
     {start("vlc", "Playing", kBandTune), follow()},
     "vlc",
     "Band - Tune"},
    {"ASecondStartsPlayingAndIsFollowed",
     {follow(), start("vlc", "Playing", kBandTune), start("mpv", "Paused", kOtherSong),
      status("mpv", "Playing")},
     "mpv",
     "Other - Song"},
    {"OfTwoPlayingAtStartTheLaterOneWins",
     {start("vlc", "Playing", kBandTune), start("mpv", "Playing", kOtherSong), follow(),
      status("vlc", "Paused"), status("vlc", "Playing")},
     "vlc",
     "Band - Tune"},
    {"ASecondThatOnlyPausesIsNotFollowed",
     {follow(), start("vlc", "Playing", kBandTune), start("mpv", "Paused", kOtherSong)},
     "vlc",
     "Band - Tune"},
    {"APausedOneWhenNoneIsPlaying",
     {follow(), start("vlc", "Paused", kBandTune)},
     "vlc",
     "Band - Tune"},
    {"PausingHandsOverToOneStillPlaying",
     {follow(), start("vlc", "Playing", kBandTune), start("mpv", "Playing", kOtherSong),
      status("mpv", "Paused")},
     "vlc",
     "Band - Tune"},
    {"OfTwoPausedTheOneThatPlayedLast",
     {follow(), start("vlc", "Playing", kBandTune), start("mpv", "Playing", kOtherSong),
      status("mpv", "Paused"), status("vlc", "Paused")},
     "mpv",
     "Other - Song"},
    {"AStoppedPlayerIsNotFollowed", {follow(), start("vlc", "Stopped", kBandTune)}, "", ""},
    {"TheFollowedQuitsAndTheOtherIsFollowed",
     {follow(), start("vlc", "Playing", kBandTune), start("mpv", "Playing", kOtherSong),
      quit("mpv")},
     "vlc",
     "Band - Tune"},
    {"TheOnlyPlayerQuits", {follow(), start("vlc", "Playing", kBandTune), quit("vlc")}, "", ""},
    {"ANewSongIsSeen",
     {follow(), start("vlc", "Playing", kBandTune), song("vlc", kOtherSong)},
     "vlc",
     "Other - Song"},
    {"ArtistsAsAListOfTwo",
     {follow(), start("vlc", "Playing", tune({"Band", "Guest"}, "Tune"))},
     "vlc",
     "Band, Guest - Tune"},
    {"ATitleWithNoArtist", {follow(), start("vlc", "Playing", tune({}, "Tune"))}, "vlc", "Tune"},
};

// Fake players and a follower on the private bus, driven step by step.
class BusTest : public ::testing::Test {
protected:
    // Every test here puts players on the session bus, so the private-bus requirement is checked
    // before anything else.
    void SetUp() override { MELVANE_REQUIRE_PRIVATE_BUS(); }

    void TearDown() override
    {
        // Leave the bus as found: the next test's follower must not meet these players.
        players.clear();
        // Only a test that created a follower waits for it to drop every destroyed fake; the
        // wait's result is not checked.
        if (follower)
            waitUntil([this] { return follower->players().empty(); }, kWaitMs);
    }

    // The follower has taken in what the fake says.
    bool seen(const FakeMprisPlayer &fake) const
    {
        // True only when the follower's entry has answered its first read and its status and song
        // key match what the fake reports, with the fake's values parsed through the same
        // mprisStatus and mprisTrack.
        const auto found = follower->players().find(fake.busName());
        // An entry whose first read is still pending counts as not yet seen.
        if (found == follower->players().end() || !found->second.answered)
            return false;
        const MprisPlayer &player = found->second;
        return player.status == mprisStatus(fake.playbackStatus()) &&
               player.track.songKey() == mprisTrack(fake.metadata()).songKey();
    }

    bool gone(const QString &busName) const { return !follower->players().contains(busName); }

    // Follow and Quit return early after their own waits. Start, Status and Song fall through to
    // the common wait at the end. Steps before Follow have no follower to wait for, so they only
    // set up players.
    void run(const Step &step)
    {
        switch (step.kind) {
        case Step::Kind::Follow:
            follower = std::make_unique<MprisFollower>(MprisFollower::sessionBusIfAny());
            follower->start();
            EXPECT_TRUE(follower->isOn());
            // Later steps' waits assume the follower is ready, so a failure here is reported but
            // the run continues.
            EXPECT_TRUE(waitUntil([this] { return follower->isReady(); }, kWaitMs));
            return;
        case Step::Kind::Start: {
            // operator[] makes the slot if it is new; assigning to an existing slot destroys the
            // earlier fake of the same name.
            auto &fake = players[step.player];
            fake = std::make_unique<FakeMprisPlayer>(step.player, step.status, step.metadata);
            // ASSERT inside a void helper returns from run only, not from the test, so the test
            // goes on to its own checks.
            ASSERT_TRUE(fake->isRegistered());
            break;
        }
        case Step::Kind::Status:
            // at() throws for a player that was never started, so a malformed case fails loudly
            // instead of creating an empty entry.
            players.at(step.player)->setStatus(step.status);
            break;
        case Step::Kind::Song:
            players.at(step.player)->setMetadata(step.metadata);
            break;
        case Step::Kind::Quit: {
            // The bus name is copied first because erasing destroys the fake that owns it.
            const QString busName = players.at(step.player)->busName();
            players.erase(step.player);
            if (follower) {
                EXPECT_TRUE(waitUntil([&] { return gone(busName); }, kWaitMs));
            }
            return;
        }
        }
        if (follower) {
            const FakeMprisPlayer &fake = *players.at(step.player);
            // The player's short name goes into the failure message so a timeout shows which fake
            // was not taken in.
            EXPECT_TRUE(waitUntil([&] { return seen(fake); }, kWaitMs)) << qPrintable(step.player);
        }
    }

    // Owns the fakes; erasing an entry destroys the fake, which drops its name from the bus.
    std::map<QString, std::unique_ptr<FakeMprisPlayer>> players;
    std::unique_ptr<MprisFollower> follower;
};

class FollowTest : public BusTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(FollowTest, FollowsThePlayerThatPlays)
{
    const FollowCase &c = GetParam();
    for (const Step &step : c.steps)
        run(step);
    // Every case must contain a follow() step; without it nothing can be checked.
    ASSERT_TRUE(follower);
    const MprisPlayer *followed = follower->followed();
    // No followed player compares as an empty string, which matches the "" entries in the table.
    EXPECT_EQ(followed ? mprisPlayerName(followed->busName) : QString(),
              QString::fromLatin1(c.followed));
    EXPECT_EQ(followed ? followed->track.shown() : QString(), QString::fromUtf8(c.shown));
}

// gtest test names allow only letters, digits and underscores, which is why the case names are
// written as single CamelCase words.
INSTANTIATE_TEST_SUITE_P(Mpris, FollowTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

using FollowerTest = BusTest;

TEST_F(FollowerTest, APlayerThatQuitsHandsOverAtOnce)
{
    run(follow());
    run(start("vlc", "Playing", kBandTune));
    run(start("mpv", "Playing", kOtherSong));
    // mpv is followed because it started playing after vlc.
    ASSERT_EQ(mprisPlayerName(follower->followed()->busName), "mpv");

    // What is followed each time the follower says something changed.
    QStringList followedAtEachChange;
    QObject listening; // ends the connection before the list goes
    // The lambda records who is followed at the moment each changed signal fires, so a moment with
    // no player followed would appear as an empty string.
    QObject::connect(follower.get(), &MprisFollower::changed, &listening, [&] {
        const MprisPlayer *followed = follower->followed();
        followedAtEachChange << (followed ? mprisPlayerName(followed->busName) : QString());
    });
    run(quit("mpv"));
    EXPECT_EQ(followedAtEachChange, QStringList{"vlc"}) << "never a moment with none";
}

// Checks that after one GetAll every later song and status change comes from PropertiesChanged,
// and that each change fires changed exactly once.
TEST_F(FollowerTest, EverySongAndStatusComesFromSignalsAfterOneRead)
{
    run(start("vlc", "Playing", kBandTune));
    run(follow());
    FakeMprisPlayer &vlc = *players.at("vlc");
    const int readsAtStart = vlc.reads();
    EXPECT_EQ(readsAtStart, 1) << "GetAll once";

    // The spy is created after the first read so it counts only the three changes below.
    QSignalSpy changes(follower.get(), &MprisFollower::changed);
    run(song("vlc", tune({"Band"}, "Second")));
    run(status("vlc", "Paused"));
    run(song("vlc", kBandTune));
    EXPECT_EQ(vlc.reads(), readsAtStart) << "no property was asked for again";
    EXPECT_EQ(changes.size(), 3);

    // The same metadata again is still a change announced, never a new read.
    vlc.announce({{QStringLiteral("Metadata"), kBandTune}});
    ASSERT_TRUE(changes.wait(kWaitMs));
    EXPECT_EQ(vlc.reads(), readsAtStart);
    EXPECT_EQ(follower->followed()->track.shown(), "Band - Tune");
}

TEST_F(FollowerTest, WhetherThePlayerCanSeekIsReadAndKeptCurrent)
{
    run(start("vlc", "Playing", kBandTune));
    run(follow());
    ASSERT_NE(follower->followed(), nullptr);
    EXPECT_TRUE(follower->followed()->canSeek) << "read with the rest at first";
    FakeMprisPlayer &vlc = *players.at("vlc");
    vlc.setCanSeek(false);
    // The new value arrives asynchronously through the bus, so the check has to poll instead of
    // reading the value at once.
    ASSERT_TRUE(waitUntil([this] { return !follower->followed()->canSeek; }, kWaitMs));
    vlc.setCanSeek(true);
    EXPECT_TRUE(waitUntil([this] { return follower->followed()->canSeek; }, kWaitMs));
}

TEST_F(FollowerTest, APlayerThatComesAndGoesBeforeItAnswersLeavesNothing)
{
    run(follow());
    {
        // The fake is created and destroyed inside this scope, so it leaves the bus before its
        // first read can be answered.
        FakeMprisPlayer brief(QStringLiteral("brief"), QStringLiteral("Playing"), kBandTune);
        ASSERT_TRUE(brief.isRegistered());
    } // gone again before the follower's question could be answered
    run(start("vlc", "Paused", kOtherSong));
    // The full bus name is the MPRIS prefix followed by the short name. vlc's start was already
    // waited for, so this only checks that brief's entry is dropped.
    EXPECT_TRUE(waitUntil([this] { return gone(QStringLiteral("org.mpris.MediaPlayer2.brief")); },
                          kWaitMs));
    ASSERT_NE(follower->followed(), nullptr);
    EXPECT_EQ(mprisPlayerName(follower->followed()->busName), "vlc");
}

// A player that says its metadata changed without sending it, a thousand times in a burst: at
// most one read is in flight at a time, and what came while it was gathers into one more read.
TEST_F(FollowerTest, ChangesNamedWithoutTheirValuesAreReadOnceAtATime)
{
    run(start("vlc", "Playing", kBandTune));
    run(follow());
    FakeMprisPlayer &vlc = *players.at("vlc");
    ASSERT_EQ(vlc.reads(), 1);

    // The new value is set without any signal, so only a read can find it.
    vlc.setMetadataQuietly(kOtherSong);
    constexpr int kBurst = 1000;
    // Each call names Metadata as changed without giving its value.
    for (int i = 0; i < kBurst; ++i)
        vlc.invalidate({QStringLiteral("Metadata")});
    // Signals from one peer come in order: once this one is seen, so were all before it.
    vlc.setStatus(QStringLiteral("Paused"));
    const QString busName = vlc.busName();
    // Settled means the Paused status has arrived, no read is pending and none is queued.
    auto settled = [&] {
        const MprisPlayer &player = follower->players().at(busName);
        return player.status == MprisStatus::Paused && player.readInFlight == 0 &&
               !player.readAgain;
    };
    ASSERT_TRUE(waitUntil(settled, kWaitMs));
    EXPECT_EQ(follower->followed()->track.shown(), "Other - Song") << "the change was read";
    // At least the first read and one more for the burst; the upper bound of three shows that a
    // thousand invalidations did not cause a thousand reads.
    EXPECT_GE(vlc.reads(), 2);
    EXPECT_LE(vlc.reads(), 3) << "the first read, the one in flight, and one for the rest";
}

// Rate as players send it, and as a hostile one does: the position never races.
TEST_F(FollowerTest, ARateNoPlayerHasCountsAsOne)
{
    run(start("vlc", "Playing", kBandTune));
    run(follow());
    FakeMprisPlayer &vlc = *players.at("vlc");
    const QString busName = vlc.busName();
    struct Case {
        const char *name;
        double sent;
        double kept;
    };
    // Rates from 0 up to 16 are kept as sent. Anything above 16, infinite, not a number or
    // negative is stored as 1. For example 16.5 is stored as 1 while 16 is kept.
    const Case cases[] = {
        {"twice as fast", 2.0, 2.0},
        {"the fastest believed", 16.0, 16.0},
        {"infinity", std::numeric_limits<double>::infinity(), 1.0},
        {"1e308", 1e308, 1.0},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 1.0},
        {"backwards", -1.0, 1.0},
        {"a little past the fastest", 16.5, 1.0},
        {"stopped", 0.0, 0.0},
        {"half speed", 0.5, 0.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        vlc.setRate(c.sent);
        // Marks the rate as taken in: the change after it is seen after it.
        vlc.setMetadata(tune({"Band"}, QString::fromLatin1(c.name)));
        ASSERT_TRUE(waitUntil(
            [&] {
                return follower->players().at(busName).track.title == QString::fromLatin1(c.name);
            },
            kWaitMs));
        // Exact double comparison is fine because each kept value is either the sent value
        // unchanged or the literal 1.0.
        EXPECT_EQ(follower->players().at(busName).rate, c.kept);
    }
}

} // namespace
