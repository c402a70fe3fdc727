#pragma once

#include <QString>

namespace melvane {

// The folder that holds settings.ini, the .lyr cache files and melvane.conf.
class ProgramFolder final {
public:
    ProgramFolder() = default;
    ProgramFolder(QString path, QString executableFolder);

    // "--home DIR" when given; else the executable's folder when it is writable and the program
    // is not installed; else the per-user data folder.
    static ProgramFolder resolve(const QString &homeOption, const QString &executableFolder,
                                 const QString &userDataFolder);

    // Where an installed program's own files are: share/melvane beside its bin/ folder.
    static QString installedDataFolder(const QString &executableFolder);

    const QString &path() const { return m_path; }
    const QString &executableFolder() const { return m_executableFolder; }

    // A file of the program's folder (whether or not it exists).
    QString filePath(const QString &name) const;

    // A file delivered with the program: looked for in the program's folder, then beside the
    // executable, then in the installed program's share/melvane. Empty when none has it.
    QString findShippedFile(const QString &name) const;

private:
    QString m_path;
    QString m_executableFolder;
};

} // namespace melvane
