#pragma once

#include "app/consolesearch.h"

namespace melvane {

// The same search for the song of the MPRIS player followed on the session bus, with its album
// and length for the sources that use them. No player playing or paused: exit code 1.
int runSearchPlaying(const ProgramFolder &folder, const DeploymentConfig &config,
                     ConsoleOutput output, std::FILE *out = stdout, std::FILE *err = stderr);

// Prints the followed MPRIS player's song as ARTIST, TITLE, ALBUM, SECONDS and PLAYER separated
// by tabs. Returns 0, or 1 when no player plays or pauses.
int runNowPlaying(std::FILE *out = stdout, std::FILE *err = stderr);

} // namespace melvane
