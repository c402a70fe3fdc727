#include "programfolder.h"

#include <QDir>
#include <QFileInfo>

namespace melvane {

ProgramFolder::ProgramFolder(QString path, QString executableFolder)
    : m_path(QDir::cleanPath(path))
    , m_executableFolder(QDir::cleanPath(executableFolder))
{}

ProgramFolder ProgramFolder::resolve(const QString &homeOption, const QString &executableFolder,
                                     const QString &userDataFolder)
{
    if (!homeOption.isEmpty())
        return {QDir(homeOption).absolutePath(), executableFolder};
    // An installed program keeps its files in share/melvane beside bin/; its users' files go to
    // their own folders even when they may write to bin/ (as root may).
    const bool installed = QFileInfo(installedDataFolder(executableFolder)).isDir();
    const QFileInfo exe(executableFolder);
    if (!installed && exe.isDir() && exe.isWritable())
        return {executableFolder, executableFolder};
    return {userDataFolder, executableFolder};
}

QString ProgramFolder::filePath(const QString &name) const
{
    return m_path + QLatin1Char('/') + name;
}

QString ProgramFolder::installedDataFolder(const QString &executableFolder)
{
    return QDir::cleanPath(executableFolder + QStringLiteral("/../share/melvane"));
}

QString ProgramFolder::findShippedFile(const QString &name) const
{
    for (const QString &folder :
         {m_path, m_executableFolder, installedDataFolder(m_executableFolder)}) {
        if (folder.isEmpty())
            continue;
        const QString candidate = folder + QLatin1Char('/') + name;
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

} // namespace melvane
