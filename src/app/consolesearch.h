#pragma once

#include "platform/deploymentconfig.h"
#include "platform/programfolder.h"

#include <QString>

#include <cstdio>

namespace melvane {

// A search without any window: the same engine, configuration, source boxes, cache lookup and
// cache writing as the search window, reported on standard output. Returns the exit code: 0 when
// lyrics were found, 1 when none and every source answered, 2 for bad input, 3 when none were
// found and some source failed (so nothing was stored).
int runConsoleSearch(const ProgramFolder &folder, const DeploymentConfig &config,
                     const QString &artist, const QString &song, bool json, std::FILE *out = stdout,
                     std::FILE *err = stderr);

} // namespace melvane
