#pragma once

#include "model/deploymentconfig.h"
#include "platform/programfolder.h"

#include <QString>

namespace melvane {

// The program's folders for this run, created when missing; without --home, what an earlier
// version left in its one per-user folder is moved into them first. Empty (and said on standard
// error) when a folder cannot be made.
ProgramFolder locateProgramFolder(const QString &homeOption);

// melvane.conf of the program's folder; every line it cannot use is reported on standard error.
DeploymentConfig loadDeploymentConfig(const ProgramFolder &folder);

} // namespace melvane
