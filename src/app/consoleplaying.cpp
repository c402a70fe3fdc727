/*
 * Turns the song of the MPRIS player the follower has picked into a console search or one
 * tab-separated line. playingSong is the shared first step: it checks the session bus, the
 * followed player and the title, and fills a PlayingSong. When any of these is missing, it puts
 * the reason on standard error and returns a nonzero exit code. runSearchPlaying also requires an
 * artist and hands the hints, the player name and the tag reader to runConsoleSearch.
 * runNowPlaying prints the song even without an artist.
 */
#include "consoleplaying.h"

#include "app/consoletext.h"
#include "player/mprisfollower.h"

namespace melvane {

namespace {

using consoletext::field;
using consoletext::say;
using consoletext::writeBytes;

// The followed player's song as it is searched.
struct PlayingSong {
    QString artist;
    QString title;
    TrackHints hints;
    QString player;
};

// The exit code when no song can be searched for, after saying why; 0 with the song.
int playingSong(const MprisFollower &players, std::FILE *err, PlayingSong *song)
{
    if (!players.bus().isConnected()) {
        say(err, QStringLiteral("no session bus, so no player can be followed"));
        // No session bus is a setup problem and gives 2, unlike a bus with no player, which gives
        // 1.
        return 2;
    }
    const MprisPlayer *player = players.followed();
    if (!player) {
        say(err, QStringLiteral("no player is playing"));
        return 1;
    }
    song->player = mprisPlayerName(player->busName);
    song->hints = player->track.hints();
    song->title = player->track.shownTitle();
    if (song->title.isEmpty()) {
        say(err, song->player + QStringLiteral(" plays a song without a title"));
        return 1;
    }
    // Overwrites both names with the ones to search for; the empty-title check above looks only at
    // the shown title.
    player->track.searchNames(&song->artist, &song->title);
    return 0;
}

} // namespace

int runSearchPlaying(const ProgramFolder &folder, const DeploymentConfig &config,
                     ConsoleOutput output, const MprisFollower &players, std::FILE *out,
                     std::FILE *err)
{
    PlayingSong song;
    if (const int code = playingSong(players, err, &song); code != 0)
        return code;
    if (song.artist.isEmpty()) {
        say(err, song.player + QStringLiteral(" plays a song without an artist"));
        return 1;
    }
    const FromPlayer from{song.hints, song.player, &songlyrics::readTags};
    return runConsoleSearch(folder, config, song.artist, song.title, output, out, err, &from);
}

int runNowPlaying(const MprisFollower &players, std::FILE *out, std::FILE *err)
{
    PlayingSong song;
    if (const int code = playingSong(players, err, &song); code != 0)
        return code;
    // Each text field goes through field; the length is printed as a plain number, e.g.
    // "…\t215\tplayer".
    writeBytes(field(song.artist) + '\t' + field(song.title) + '\t' + field(song.hints.album) +
                   '\t' + QByteArray::number(song.hints.seconds) + '\t' + field(song.player) + '\n',
               out);
    std::fflush(out);
    return 0;
}

} // namespace melvane
