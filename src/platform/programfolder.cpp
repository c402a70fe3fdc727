/*
 * Holds the settings, cache and executable folders, each path cleaned at construction. resolve
 * chooses either the one --home folder or the per-user pair. findShippedFile tries the settings
 * folder, then the executable's folder, then the installed share/melvane, and returns the first
 * match.
 */
#include "programfolder.h"

#include <QDir>
#include <QFileInfo>

namespace melvane {

// Settings and cache get the same path, so isOneFolder is true.
ProgramFolder::ProgramFolder(QString path, QString executableFolder)
    : ProgramFolder(path, path, std::move(executableFolder))
{}

ProgramFolder::ProgramFolder(QString configPath, QString cachePath, QString executableFolder)
    : m_configPath(QDir::cleanPath(configPath))
    , m_cachePath(QDir::cleanPath(cachePath))
    , m_executableFolder(QDir::cleanPath(executableFolder))
{}

ProgramFolder ProgramFolder::resolve(const QString &homeOption, const QString &executableFolder,
                                     const QString &userConfigFolder,
                                     const QString &userCacheFolder)
{
    if (!homeOption.isEmpty())
        return {QDir(homeOption).absolutePath(), executableFolder};
    return {userConfigFolder, userCacheFolder, executableFolder};
}

QString ProgramFolder::filePath(const QString &name) const
{
    return m_configPath + QLatin1Char('/') + name;
}

QString ProgramFolder::installedDataFolder(const QString &executableFolder)
{
    // For example, "/usr/bin" gives "/usr/share/melvane".
    return QDir::cleanPath(executableFolder + QStringLiteral("/../share/melvane"));
}

QString ProgramFolder::findShippedFile(const QString &name) const
{
    for (const QString &folder :
         {m_configPath, m_executableFolder, installedDataFolder(m_executableFolder)}) {
        // An empty folder is skipped rather than turning name into "/name".
        if (folder.isEmpty())
            continue;
        const QString candidate = folder + QLatin1Char('/') + name;
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

} // namespace melvane
