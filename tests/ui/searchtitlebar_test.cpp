/*
 * Checks followingLine, the title text the search window shows while auto-get is on, against a
 * table of players. Each case builds an MprisPlayer from a bus name, artists, a title and a URL,
 * or passes none. The window song is passed as the fallback, and the expected line comes from the
 * bus name, the track or that song.
 */
#include "ui/searchtitlebar.h"

#include "player/mprisfollower.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

#include <optional>

using namespace melvane;

namespace {

// What the search window's title says while auto-get follows a player.
TEST(FollowingLine, NamesThePlayerAndTheSongItFollows)
{
    // A literal form of a player; the loop copies it into a real MprisPlayer.
    struct Player {
        const char *busName;
        QStringList artists;
        const char *title;
        const char *url;
    };
    struct Case {
        const char *name;
        bool autogetOn;
        std::optional<Player> mpris;
        const char *windowSong;
        const char *expected; // UTF-8
    };
    // The name is the bus name after "org.mpris.MediaPlayer2." with any instance suffix dropped,
    // so chromium.instance4242 gives chromium. With no artist and no title, the URL's file name is
    // decoded and its extension dropped. With no MPRIS player the window song is named as
    // Winamp's, and with neither the line says auto-get is waiting.
    const Case cases[] = {
        {"auto-get off", false, Player{"org.mpris.MediaPlayer2.vlc", {"A"}, "T", ""}, "", ""},
        {"an MPRIS player", true,
         Player{"org.mpris.MediaPlayer2.vlc", {"Aurora Lane"}, "Northern Glass", ""}, "",
         "Following vlc: Aurora Lane \u2013 Northern Glass"},
        {"several artists", true,
         Player{"org.mpris.MediaPlayer2.mpv", {"Band", "Guest"}, "Tune", ""}, "",
         "Following mpv: Band, Guest \u2013 Tune"},
        {"a player's instance", true,
         Player{"org.mpris.MediaPlayer2.chromium.instance4242", {"Band"}, "Tune", ""}, "",
         "Following chromium: Band \u2013 Tune"},
        {"no artist", true, Player{"org.mpris.MediaPlayer2.vlc", {}, "Tune", ""}, "",
         "Following vlc: Tune"},
        {"an untagged file", true,
         Player{
             "org.mpris.MediaPlayer2.vlc", {}, "", "file:///music/Aurora%20Lane%20-%20Glass.mp3"},
         "", "Following vlc: Aurora Lane - Glass"},
        {"nothing to name", true, Player{"org.mpris.MediaPlayer2.vlc", {}, "", ""}, "",
         "Following vlc"},
        {"the player window", true, std::nullopt, "Band - Tune", "Following Winamp: Band - Tune"},
        {"no player", true, std::nullopt, "", "Auto-get waits for a player"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Left empty for cases with no MPRIS player, so followingLine gets a null pointer.
        std::optional<MprisPlayer> player;
        if (c.mpris) {
            player.emplace();
            player->busName = QString::fromLatin1(c.mpris->busName);
            player->track.artists = c.mpris->artists;
            player->track.title = QString::fromLatin1(c.mpris->title);
            player->track.url = QString::fromLatin1(c.mpris->url);
        }
        // The inputs are ASCII and read as Latin-1; the expected texts hold an en dash and are
        // read as UTF-8.
        EXPECT_EQ(followingLine(c.autogetOn, player ? &*player : nullptr,
                                QString::fromLatin1(c.windowSong)),
                  QString::fromUtf8(c.expected));
    }
}

} // namespace
