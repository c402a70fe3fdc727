#pragma once

#include "model/deploymentconfig.h"
#include "platform/programfolder.h"

#include <QString>

#include <cstdio>

namespace melvane {

// What a search prints: the rows as text lines, then the first row's lyrics; the rows and their
// lyrics as JSON; or the first row with synced lyrics as an LRC file (exit code 1 without one).
enum class ConsoleOutput { Text, Json, Lrc };

// A search without any window: the same engine, configuration, source boxes, cache lookup and
// cache writing as the search window, reported on standard output. Returns the exit code: 0 when
// lyrics were found, 1 when none and every source answered, 2 for bad input, 3 when none were
// found and some source failed (so nothing was stored).
int runConsoleSearch(const ProgramFolder &folder, const DeploymentConfig &config,
                     const QString &artist, const QString &song, ConsoleOutput output,
                     std::FILE *out = stdout, std::FILE *err = stderr);

// The same search for the song of the MPRIS player followed on the session bus, with its album
// and length for the sources that use them. No player playing or paused: exit code 1.
int runSearchPlaying(const ProgramFolder &folder, const DeploymentConfig &config,
                     ConsoleOutput output, std::FILE *out = stdout, std::FILE *err = stderr);

// Prints the followed MPRIS player's song as ARTIST, TITLE, ALBUM, SECONDS and PLAYER separated
// by tabs. Returns 0, or 1 when no player plays or pauses.
int runNowPlaying(std::FILE *out = stdout, std::FILE *err = stderr);

} // namespace melvane
