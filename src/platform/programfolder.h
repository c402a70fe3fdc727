#pragma once

#include <QString>

namespace melvane {

// Where this copy keeps its files: settings.ini and melvane.conf in a settings folder, the .lyr
// cache files in a cache folder. With --home both are the one folder given.
class ProgramFolder final {
public:
    ProgramFolder() = default;
    // Everything in one folder, as --home keeps it.
    ProgramFolder(QString path, QString executableFolder);
    ProgramFolder(QString configPath, QString cachePath, QString executableFolder);

    // "--home DIR" when given; else the user's XDG folders. The executable's own folder, or the
    // current one, is never chosen: a copy that wrote there would scatter a person's settings
    // over every place it was run from.
    static ProgramFolder resolve(const QString &homeOption, const QString &executableFolder,
                                 const QString &userConfigFolder, const QString &userCacheFolder);

    // Where an installed program's own files are: share/melvane beside its bin/ folder.
    static QString installedDataFolder(const QString &executableFolder);

    bool isEmpty() const { return m_configPath.isEmpty(); }
    // settings.ini and melvane.conf; it also names this copy (one runs per settings folder).
    const QString &configPath() const { return m_configPath; }
    // The .lyr files: nothing there that cannot be asked for again.
    const QString &cachePath() const { return m_cachePath; }
    const QString &executableFolder() const { return m_executableFolder; }
    // Whether settings and cache share one folder (--home).
    bool isOneFolder() const { return m_configPath == m_cachePath; }

    // A file of the settings folder (whether or not it exists).
    QString filePath(const QString &name) const;

    // A file delivered with the program: looked for in the settings folder, then beside the
    // executable, then in the installed program's share/melvane. Empty when none has it.
    QString findShippedFile(const QString &name) const;

private:
    QString m_configPath;
    QString m_cachePath;
    QString m_executableFolder;
};

} // namespace melvane
