/*
 * Works out the XDG base folders from the environment and builds the program's three folders on
 * them. Each base is the variable's value when absolute, else a folder under the home path, and is
 * always passed through QDir::cleanPath.
 */
#include "userfolders.h"

#include <QDir>

namespace melvane {

namespace {

QString baseFolder(const char *variable, const QString &underHome)
{
    const QString value = qEnvironmentVariable(variable);
    // An empty or relative value falls back: XDG_CONFIG_HOME set to "cfg" gives the home path plus
    // "/.config".
    if (!value.isEmpty() && !QDir::isRelativePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + underHome);
}

} // namespace

QString xdgConfigHome()
{
    return baseFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString xdgCacheHome()
{
    return baseFolder("XDG_CACHE_HOME", QStringLiteral(".cache"));
}

QString xdgDataHome()
{
    return baseFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

UserFolders UserFolders::fromEnvironment()
{
    return {xdgConfigHome() + QStringLiteral("/melvane"),
            xdgCacheHome() + QStringLiteral("/melvane"),
            xdgDataHome() + QStringLiteral("/Melvane")};
}

} // namespace melvane
