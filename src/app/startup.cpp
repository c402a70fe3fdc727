#include "startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <cstdio>

namespace melvane {

ProgramFolder locateProgramFolder(const QString &homeOption)
{
    ProgramFolder folder =
        ProgramFolder::resolve(homeOption, QCoreApplication::applicationDirPath(),
                               QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    if (!QDir().mkpath(folder.path()))
        return {};
    return folder;
}

DeploymentConfig loadDeploymentConfig(const ProgramFolder &folder)
{
    const QString path = folder.filePath(QStringLiteral("melvane.conf"));
    QList<QString> problems;
    DeploymentConfig config = DeploymentConfig::load(path, &problems);
    for (const QString &problem : std::as_const(problems))
        std::fprintf(stderr, "melvane: %s: %s\n", qPrintable(QDir::toNativeSeparators(path)),
                     qPrintable(problem));
    return config;
}

} // namespace melvane
