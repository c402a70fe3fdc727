#pragma once

#include "app/consolesearch.h"

namespace melvane {

class MprisFollower;

// Both take the session bus's players as a started follower that has heard from them (or has
// given up waiting): the command line's main waits for that.

// The same search for the song of the MPRIS player followed on the session bus, with its album
// and length for the sources that use them. No player playing or paused: exit code 1.
int runSearchPlaying(const ProgramFolder &folder, const DeploymentConfig &config,
                     ConsoleOutput output, const MprisFollower &players, std::FILE *out = stdout,
                     std::FILE *err = stderr);

// Prints the followed MPRIS player's song as ARTIST, TITLE, ALBUM, SECONDS and PLAYER separated
// by tabs. Returns 0, or 1 when no player plays or pauses.
int runNowPlaying(const MprisFollower &players, std::FILE *out = stdout, std::FILE *err = stderr);

} // namespace melvane
