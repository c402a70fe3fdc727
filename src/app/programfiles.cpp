/*
 * Sets up the program's folders and reads its deployment configuration, and reports each problem
 * on standard error after "melvane:". locateProgramFolder resolves the folder from the home
 * option, the executable's folder and the user's config and cache folders. It then creates those
 * folders. loadDeploymentConfig reads melvane.conf from the folder that results.
 */
#include "programfiles.h"

#include "platform/oldfoldermove.h"
#include "platform/userfolders.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace melvane {

ProgramFolder locateProgramFolder(const QString &homeOption)
{
    const UserFolders user = UserFolders::fromEnvironment();
    const ProgramFolder folder = ProgramFolder::resolve(
        homeOption, QCoreApplication::applicationDirPath(), user.config, user.cache);
    // Only the default layout takes over the old per-user folder; a given home is left as it is.
    // Problems with the move are reported but do not stop the run.
    if (homeOption.isEmpty()) {
        const OldFolderMove move =
            moveOldProgramFolder(user.oldData, folder.configPath(), folder.cachePath());
        for (const QString &problem : move.problems)
            std::fprintf(stderr, "melvane: %s\n", qPrintable(problem));
    }
    for (const QString &path : {folder.configPath(), folder.cachePath()}) {
        // mkpath also succeeds when the folder already exists. If the config folder cannot be
        // made, the result is empty and the cache folder is never tried.
        if (!QDir().mkpath(path)) {
            std::fprintf(stderr, "melvane: cannot create the folder %s\n",
                         qPrintable(QDir::toNativeSeparators(path)));
            return {};
        }
    }
    return folder;
}

DeploymentConfig loadDeploymentConfig(const ProgramFolder &folder)
{
    const QString path = folder.filePath(QStringLiteral("melvane.conf"));
    QList<QString> problems;
    DeploymentConfig config = DeploymentConfig::load(path, &problems);
    // Unusable lines do not stop the load; the caller gets whatever config the file still yields.
    for (const QString &problem : std::as_const(problems))
        std::fprintf(stderr, "melvane: %s: %s\n", qPrintable(QDir::toNativeSeparators(path)),
                     qPrintable(problem));
    return config;
}

} // namespace melvane
