#pragma once

#include "library/songlyrics.h"
#include "model/deploymentconfig.h"
#include "model/searchstate.h"
#include "platform/programfolder.h"

#include <QString>

#include <cstdio>

namespace melvane {

// What a search prints: the rows as text lines, then the first row's lyrics; the rows and their
// lyrics as JSON; or the first row with synced lyrics as an LRC file (exit code 1 without one).
enum class ConsoleOutput { Text, Json, Lrc };

// What a search for the song a player plays adds: the album and length go to the sources that
// use them, and the JSON document names them and the player.
struct FromPlayer {
    TrackHints hints;
    QString player;
    // Reads the lyrics in the song's tags for "This file"; none: the tags are not looked into.
    songlyrics::TagReader readTags = nullptr;
};

// A search without any window: the same engine, configuration, source boxes, cache lookup and
// cache writing as the search window, reported on standard output. Returns the exit code: 0 when
// lyrics were found, 1 when none and every source answered, 2 for bad input, 3 when none were
// found and some source failed (so nothing was stored).
int runConsoleSearch(const ProgramFolder &folder, const DeploymentConfig &config,
                     const QString &artist, const QString &song, ConsoleOutput output,
                     std::FILE *out = stdout, std::FILE *err = stderr,
                     const FromPlayer *fromPlayer = nullptr);

} // namespace melvane
