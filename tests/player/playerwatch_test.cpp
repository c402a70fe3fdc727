/*
 * Tests how PlayerWatch reads the player's window title through a fake title source and cuts the
 * song out of it, how fetchname splits that song into artist and title, and how AutoGet turns each
 * changed song into a search. The table test checks the cutting rules one title at a time.
 * PlayerWatchTest builds the watch and AutoGet over the engine fixture with only its first site
 * enabled. It drives them with tick, as the window's timer does, and records each filling of the
 * artist and title boxes.
 */
#include "player/playerwatch.h"
#include "search/autoget.h"

#include "support/enginefixture.h"
#include "support/fakewindowtitles.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

using namespace melvane;
using namespace melvane::test;

namespace {

TEST(PlayerTitle, TheSongIsCutOutOfThePlayerTitle)
{
    // One title and what the watch and fetchname make of it. An empty artist or song means the
    // field is left as a fresh watch starts it.
    struct Case {
        const char *title;
        const char *shown; // after the watch's " -" rule; "N/A" for nothing
        bool splits;
        const char *artist;
        const char *song;
    };
    // The cut drops the number and dot in front and " - Winamp" behind, and these rows record what
    // that fixed cut yields for other shapes. For example, "Artist - Song - Winamp" with no number
    // shows "rtist - So". The split is made at the first hyphen, so "Lo-Fi" gives the artist "L".
    // A trailing ".mp3" is dropped from the title in any case, unless it is the whole title.
    const Case cases[] = {
        {"1. Artist - Song - Winamp", "Artist - Song", true, "Artist", "Song"},
        {"12. Artist - Song - Winamp", "Artist - Song", true, "Artist", "Song"},
        {"123. Artist - Song - Winamp", "Artist - Song", true, "Artist", "Song"},
        {"1234. Artist - Song - Winamp", "Artist - Song", true, "Artist", "Song"},
        {"12345. Artist - Song - Winamp", "Artist - Song - W", true, "Artist", "Song - W"},
        {"1. Artist - Song - Winamp (x)", "Artist - Song", true, "Artist", "Song"},
        {"7. Mr. Moon - Song - Winamp", "Mr. Moon - Song", true, "Mr. Moon", "Song"},
        {"Artist - Song - Winamp", "rtist - So", true, "rtist", "So"},
        {"1. Artist - Song", "N/A", false, "", ""},
        {"", "N/A", false, "", ""},
        {"1. X - Winamp", "X", false, "", ""},
        {"1. artist - song.mp3 - Winamp", "artist - song.mp3", true, "artist", "song"},
        {"1. a - .MP3 - Winamp", "a - .MP3", true, "a", ".MP3"},
        {"1. a - Tune.MP3 - Winamp", "a - Tune.MP3", true, "a", "Tune"},
        {"1. Lo-Fi - Song - Winamp", "Lo-Fi - Song", true, "L", "i - Song"},
        {"1. - Song - Winamp", "- Song", true, "", "Song"},
    };
    // A fresh watch and title source for each row, so no state from one title reaches the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        FakeWindowTitles titles;
        titles.title = QString::fromUtf8(c.title);
        PlayerWatch watch;
        watch.setTitleSource(&titles);
        EXPECT_FALSE(watch.playerWatch(false)) << "nothing is told with auto-get off";
        EXPECT_EQ(watch.state().winampSong, QString::fromUtf8(c.shown));
        // fetchname reports whether the shown song split into an artist and a title.
        EXPECT_EQ(fetchname(watch.state()), c.splits);
        EXPECT_EQ(watch.state().winampArtist, QString::fromUtf8(c.artist));
        EXPECT_EQ(watch.state().winampTitle, QString::fromUtf8(c.song));
    }
}

TEST(PlayerTitle, AFailedSplitKeepsTheLastHalves)
{
    PlayerState state;
    state.winampSong = QStringLiteral("Band - Tune");
    ASSERT_TRUE(fetchname(state));
    // "N/A" is the text shown for no song, and it does not split.
    state.winampSong = QStringLiteral("N/A");
    EXPECT_FALSE(fetchname(state));
    EXPECT_EQ(state.winampArtist, QStringLiteral("Band"));
    EXPECT_EQ(state.winampTitle, QStringLiteral("Tune"));
}

class PlayerWatchTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // Only site 0 is enabled, so every search request lands on sites[0].
        enableOnly({0});
        watcher = std::make_unique<PlayerWatch>();
        watcher->setTitleSource(&titles);
        autoget = std::make_unique<AutoGet>(*engine, *watcher);
        // Each song is asked for at once here; the wait for a song to hold has its own test.
        autoget->setSettleMs(0);
        // Records each filling as "artist|title". The flag turns false if a filling comes after
        // its search has started: on the second filling it stays true only while at most one
        // search has started.
        autoget->setBoxFiller([this](const QString &artist, const QString &title) {
            boxes << artist + u'|' + title;
            boxesFilledBeforeStart = boxesFilledBeforeStart && seen.started < boxes.size();
        });
    }

    // Ticks as the search window's timer does; returns whether the tick started a search.
    bool tick() { return autoget->look(); }

    PlayerState &player() { return watcher->state(); }

    // Requests seen so far by the one enabled site.
    int requests() const { return int(sites[0]->requests().size()); }

    FakeWindowTitles titles;
    std::unique_ptr<PlayerWatch> watcher;
    std::unique_ptr<AutoGet> autoget;
    QStringList boxes; // "artist|title" each time the watch filled the two boxes
    // Starts true and can only turn false.
    bool boxesFilledBeforeStart = true;
};

TEST_F(PlayerWatchTest, WithAutoGetOffTheSongIsOnlyShown)
{
    titles.title = QStringLiteral("3. Band - Tune - Winamp");
    EXPECT_FALSE(tick());
    EXPECT_EQ(player().winampSong, QStringLiteral("Band - Tune"));
    EXPECT_TRUE(player().lastWinampSong.isEmpty()) << "kept only while auto-get is on";
    EXPECT_EQ(engine->state().statusText, kStatusIdle);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(seen.started, 0);
    // One tick looks for the player window once and reads its title once.
    EXPECT_EQ(titles.lookups, 1);
    EXPECT_EQ(titles.reads, 1);
}

TEST_F(PlayerWatchTest, AChangedSongIsSearchedForOncePerChange)
{
    engine->setAutogetOn(true);
    titles.title = QStringLiteral("1. Band - Tune - Winamp");
    EXPECT_TRUE(tick());
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Band|Tune")});
    EXPECT_TRUE(boxesFilledBeforeStart);
    EXPECT_EQ(seen.artist, QStringLiteral("Band"));
    EXPECT_EQ(seen.song, QStringLiteral("Tune"));
    EXPECT_EQ(engine->state().statusText, kStatusWorking);
    EXPECT_FALSE(tick()) << "the same song again";
    ASSERT_TRUE(sites[0]->waitForRequests(1));

    // A new song while the search runs stops it and starts the next one.
    sites[0]->setScript(SiteScript::silence());
    titles.title = QStringLiteral("2. Other - Song.mp3 - Winamp");
    EXPECT_TRUE(tick());
    ASSERT_TRUE(sites[0]->waitForRequests(2));
    // The request path is built from the split names, with ".mp3" already gone from the title.
    EXPECT_TRUE(sites[0]->requests().last().startsWith("GET /Lyrics/o/Other/Song.html "));
    EXPECT_FALSE(engine->state().searchIdle);
    EXPECT_EQ(boxes.last(), QStringLiteral("Other|Song"));
    EXPECT_TRUE(boxesFilledBeforeStart);
    EXPECT_EQ(seen.started, 2);
    EXPECT_EQ(seen.finished.size(), 1) << "the first search ended once, the second runs";

    // With no player window, the shown song becomes "N/A". Because auto-get is on, "N/A" is also
    // kept as the last song, yet it starts no search.
    titles.present = false;
    EXPECT_FALSE(tick());
    EXPECT_EQ(player().winampSong, QStringLiteral("N/A"));
    EXPECT_EQ(player().lastWinampSong, QStringLiteral("N/A"));
    EXPECT_EQ(seen.started, 2) << "no player, no search";
    EXPECT_FALSE(engine->startTimerActive(0));
    // No request reached the site after the second one.
    EXPECT_EQ(requests(), 2);
}

TEST_F(PlayerWatchTest, SwitchingTheOptionOnSearchesForTheSongPlayingNow)
{
    titles.title = QStringLiteral("1. Band - Tune - Winamp");
    tick();
    engine->setAutogetOn(true);
    EXPECT_TRUE(tick()) << "compared with the song seen when the option was last on";

    // While the option is off, the new song is shown but lastWinampSong keeps "Band - Tune", which
    // the final tick compares against.
    engine->setAutogetOn(false);
    titles.title = QStringLiteral("1. Band - Other - Winamp");
    tick();
    titles.title = QStringLiteral("1. Band - Tune - Winamp");
    engine->setAutogetOn(true);
    EXPECT_FALSE(tick()) << "the very song seen when the option was last on";
}

TEST_F(PlayerWatchTest, ATitleWithoutAHyphenStartsNothing)
{
    engine->setAutogetOn(true);
    // Only one part sits between the number and " - Winamp", so nothing splits and no boxes are
    // filled. The shown and last song are still kept.
    titles.title = QStringLiteral("1. X - Winamp");
    EXPECT_FALSE(tick());
    EXPECT_EQ(player().winampSong, QStringLiteral("X"));
    EXPECT_EQ(player().lastWinampSong, QStringLiteral("X"));
    EXPECT_EQ(engine->state().statusText, kStatusIdle);
    EXPECT_TRUE(boxes.isEmpty());
}

} // namespace
