/*
 * Tests PlayerWatch and AutoGet reading the current song from an MprisFollower instead of a player
 * window. The fixture starts a follower on the private bus and a watch whose window source shows
 * nothing, then builds an AutoGet with no settle delay that records every box fill. Each tick
 * calls autoget->look(), which searches at most once per changed song key, passes the album and
 * length hints, and takes everything from the follower's stored state without reading the bus
 * again. When the MPRIS player stops, the window title takes over.
 */
#include "player/mprisfollower.h"
#include "player/playerwatch.h"
#include "search/autoget.h"

#include "support/enginefixture.h"
#include "support/fakemprisplayer.h"
#include "support/fakewindowtitles.h"
#include "support/qtprinters.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using namespace melvane;
using namespace melvane::test;

namespace {

constexpr int kWaitMs = 5000;

// Arguments are artists, title, album, length in microseconds and track id; 245.4 s becomes a 245
// s hint.
const QVariantMap kFirst = FakeMprisPlayer::song({"Band"}, "Tune", "Record", 245'400'000, "/t/1");

// The player watch of the search window's tick with an MPRIS player on the private bus, the
// engine's sources on fake sites.
class MprisWatchTest : public EngineFixture {
protected:
    // Only source 0 is enabled, so every search request lands on sites[0]. The follower must be
    // ready before the watch uses it, and the window source starts with no window.
    void SetUp() override
    {
        MELVANE_REQUIRE_PRIVATE_BUS();
        EngineFixture::SetUp();
        enableOnly({0});
        follower = std::make_unique<MprisFollower>(MprisFollower::sessionBusIfAny());
        follower->start();
        ASSERT_TRUE(waitUntil([this] { return follower->isReady(); }, kWaitMs));
        titles.present = false;
        watcher = std::make_unique<PlayerWatch>();
        watcher->setTitleSource(&titles);
        watcher->setMprisFollower(follower.get());
        autoget = std::make_unique<AutoGet>(*engine, *watcher);
        // With a settle time of zero, a changed song is searched on the very next tick.
        autoget->setSettleMs(0);
        autoget->setBoxFiller([this](const QString &artist, const QString &title) {
            boxes << artist + u'|' + title;
        });
    }

    void TearDown() override
    {
        vlc.reset();
        if (follower)
            waitUntil([this] { return follower->players().empty(); }, kWaitMs);
    }

    // Starts vlc and waits until the follower follows it.
    void startPlayer(const QString &status, const QVariantMap &metadata)
    {
        vlc = std::make_unique<FakeMprisPlayer>(QStringLiteral("vlc"), status, metadata);
        ASSERT_TRUE(vlc->isRegistered());
        // Returns only once the follower follows the new player, so the first tick already sees
        // its song.
        ASSERT_TRUE(waitUntil([this] { return follower->followed() != nullptr; }, kWaitMs));
    }

    // The player announces metadata; returns once the follower has taken it in.
    bool announce(const QVariantMap &metadata)
    {
        // The spy exists before the metadata changes, so the changed signal cannot be missed.
        QSignalSpy changes(follower.get(), &MprisFollower::changed);
        vlc->setMetadata(metadata);
        return changes.wait(kWaitMs);
    }

    // True when this tick started a search.
    bool tick() { return autoget->look(); }
    QString shown() { return watcher->state().winampSong; }
    QByteArray lastRequest() const
    {
        // Requests are in arrival order; an empty result means the site was never asked.
        const QList<QByteArray> requests = sites[0]->requests();
        return requests.isEmpty() ? QByteArray() : requests.last();
    }

    std::unique_ptr<MprisFollower> follower;
    std::unique_ptr<FakeMprisPlayer> vlc;
    FakeWindowTitles titles;
    std::unique_ptr<PlayerWatch> watcher;
    std::unique_ptr<AutoGet> autoget;
    QStringList boxes; // "artist|title" each time the watch filled the two boxes
};

struct SongChange {
    const char *name;
    QVariantMap metadata;
    const char *shown;
    bool searches;
    const char *artist; // as searched
    const char *song;
    // An empty string also covers searches that never reach the site because the cache answers
    // them.
    const char *request; // the request line's beginning at source 0; "" when the cache answers
    const char *album;
    int seconds;
};

void PrintTo(const SongChange &c, std::ostream *out)
{
    *out << c.name;
}

// TheSameMetadataAgain and OnlyTheAlbumAndLengthChange keep the song key, so they are not searched
// again. ANewTrackIdWithTheSameNames changes the key and is searched again, but the first search's
// cached result answers it. A title with no artist is searched only when it splits into two names.
const SongChange kChanges[] = {
    {"ANewSong", FakeMprisPlayer::song({"Other"}, "Song", "LP", 180'000'000, "/t/2"),
     "Other - Song", true, "Other", "Song", "GET /Lyrics/o/Other/Song.html ", "LP", 180},
    {"TheSameMetadataAgain", kFirst, "Band - Tune", false, "", "", "", "", 0},
    {"ANewTrackIdWithTheSameNames",
     FakeMprisPlayer::song({"Band"}, "Tune", "Record", 245'400'000, "/t/9"), "Band - Tune", true,
     "Band", "Tune", "", "Record", 245},
    {"OnlyTheAlbumAndLengthChange",
     FakeMprisPlayer::song({"Band"}, "Tune", "Live", 300'000'000, "/t/1"), "Band - Tune", false, "",
     "", "", "", 0},
    {"ArtistsAsAListOfTwo", FakeMprisPlayer::song({"Band", "Guest"}, "Duet", {}, 0, "/t/3"),
     "Band, Guest - Duet", true, "Band", "Duet", "GET /Lyrics/b/Band/Duet.html ", "", 0},
    {"ATitleWithNoArtist", FakeMprisPlayer::song({}, "Jingle", {}, 0, "/t/4"), "Jingle", false, "",
     "", "", "", 0},
    {"ATitleWithNoArtistThatNamesOne",
     FakeMprisPlayer::song({}, "Other - Song", {}, 61'000'000, "/t/5"), "Other - Song", true,
     "Other", "Song", "GET /Lyrics/o/Other/Song.html ", "", 61},
};

class SongChangeTest : public MprisWatchTest, public ::testing::WithParamInterface<SongChange> {};

TEST_P(SongChangeTest, AutoGetSearchesOncePerChangedSong)
{
    const SongChange &c = GetParam();
    engine->setAutogetOn(true);
    startPlayer(QStringLiteral("Playing"), kFirst);
    EXPECT_TRUE(tick());
    EXPECT_EQ(seen.started, 1);
    ASSERT_TRUE(sites[0]->waitForRequests(1));
    EXPECT_TRUE(lastRequest().startsWith("GET /Lyrics/b/Band/Tune.html "))
        << lastRequest().toStdString();
    // The first search must finish before the change, so its result is in the cache for the
    // track-id case and the started counts stay apart.
    ASSERT_TRUE(waitDone());

    ASSERT_TRUE(announce(c.metadata));
    EXPECT_EQ(tick(), c.searches);
    // A second tick on the same song must not search again.
    EXPECT_FALSE(tick()) << "the same song at the next tick";
    EXPECT_EQ(shown(), QString::fromUtf8(c.shown));
    EXPECT_EQ(seen.started, c.searches ? 2 : 1);
    if (c.searches) {
        EXPECT_EQ(seen.artist, QString::fromUtf8(c.artist));
        EXPECT_EQ(seen.song, QString::fromUtf8(c.song));
        // Entry 0 is the first song's fill; value() gives an empty string if the second fill never
        // happened.
        EXPECT_EQ(boxes.value(1), QString::fromUtf8(c.artist) + u'|' + QString::fromUtf8(c.song));
        if (*c.request) {
            EXPECT_TRUE(sites[0]->waitForRequests(2));
            EXPECT_TRUE(lastRequest().startsWith(c.request)) << lastRequest().toStdString();
        } else {
            EXPECT_TRUE(waitDone());
            EXPECT_TRUE(seen.finished.size() == 2 && seen.finished.last().fromCache);
        }
        EXPECT_EQ(engine->state().hints.album, QString::fromUtf8(c.album));
        EXPECT_EQ(engine->state().hints.seconds, c.seconds);
    }
    // One read in total means every tick used what the follower keeps.
    EXPECT_EQ(vlc->reads(), 1) << "the tick reads what the follower keeps, never the bus";
}

INSTANTIATE_TEST_SUITE_P(Mpris, SongChangeTest, ::testing::ValuesIn(kChanges),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(MprisWatchTest, TheFirstSearchCarriesTheAlbumAndTheLengthInWholeSeconds)
{
    engine->setAutogetOn(true);
    startPlayer(QStringLiteral("Playing"), kFirst);
    EXPECT_TRUE(tick());
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Band|Tune")});
    EXPECT_EQ(seen.artist, QStringLiteral("Band"));
    EXPECT_EQ(seen.song, QStringLiteral("Tune"));
    EXPECT_EQ(engine->state().hints.album, QStringLiteral("Record"));
    EXPECT_EQ(engine->state().hints.seconds, 245);
}

TEST_F(MprisWatchTest, WithAutoGetOffTheSongIsOnlyShown)
{
    startPlayer(QStringLiteral("Paused"), kFirst);
    // Twenty ticks with AutoGet off still update the shown song, but never start a search or fill
    // the boxes.
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(tick());
    EXPECT_EQ(shown(), QStringLiteral("Band - Tune"));
    EXPECT_EQ(seen.started, 0);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(vlc->reads(), 1);
}

TEST_F(MprisWatchTest, AnMprisPlayerComesBeforeThePlayerWindowWhichTakesOverWhenItStops)
{
    titles.present = true;
    titles.title = QStringLiteral("1. Win - Amp - Winamp");
    engine->setAutogetOn(true);
    startPlayer(QStringLiteral("Playing"), kFirst);
    EXPECT_TRUE(tick());
    EXPECT_EQ(shown(), QStringLiteral("Band - Tune"));
    // A followed MPRIS player takes precedence, so the window source is never asked.
    EXPECT_EQ(titles.lookups, 0) << "no window is looked for while an MPRIS player is followed";
    ASSERT_TRUE(waitDone());

    QSignalSpy changes(follower.get(), &MprisFollower::changed);
    vlc->setStatus(QStringLiteral("Stopped"));
    ASSERT_TRUE(changes.wait(kWaitMs));
    EXPECT_TRUE(tick());
    // The window title "1. Win - Amp - Winamp" is shown as "Win - Amp" and searched as Win / Amp.
    EXPECT_EQ(shown(), QStringLiteral("Win - Amp"));
    EXPECT_EQ(seen.artist, QStringLiteral("Win"));
    EXPECT_EQ(seen.song, QStringLiteral("Amp"));
    EXPECT_EQ(engine->state().hints.seconds, 0) << "the window knows no length";
    EXPECT_EQ(seen.started, 2);
}

TEST_F(MprisWatchTest, PlayerSongTakesTheFollowedPlayersNames)
{
    startPlayer(QStringLiteral("Playing"),
                FakeMprisPlayer::song({"Lo-Fi Band", "Guest"}, "Tune - Remix"));
    PlayerState &state = watcher->state();
    EXPECT_TRUE(watcher->splitPlayerSong());
    // The first of the two artists is taken as the artist, and the title is kept whole even though
    // it contains " - ".
    EXPECT_EQ(state.winampArtist, QStringLiteral("Lo-Fi Band")) << "not split at a hyphen";
    EXPECT_EQ(state.winampTitle, QStringLiteral("Tune - Remix"));

    ASSERT_TRUE(announce(FakeMprisPlayer::song({}, "Jingle")));
    // A song with no artist cannot be split, and the state keeps the previous artist and title.
    EXPECT_FALSE(watcher->splitPlayerSong());
    EXPECT_EQ(state.winampArtist, QStringLiteral("Lo-Fi Band")) << "the last halves stay";
    EXPECT_EQ(state.winampTitle, QStringLiteral("Tune - Remix"));
}

} // namespace
