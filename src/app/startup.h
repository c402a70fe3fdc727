#pragma once

#include "platform/deploymentconfig.h"
#include "platform/programfolder.h"

#include <QString>

namespace melvane {

// The program's folder for this run, created when missing. Empty path when it cannot be made.
ProgramFolder locateProgramFolder(const QString &homeOption);

// melvane.conf of the program's folder; every line it cannot use is reported on standard error.
DeploymentConfig loadDeploymentConfig(const ProgramFolder &folder);

} // namespace melvane
