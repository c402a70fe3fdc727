#pragma once

#include <QString>
#include <QStringList>

namespace melvane {

// The registry values the program keeps, as this desktop keeps them: the machine-wide Run key
// is the user's autostart folder, and a value there is a desktop entry named after it whose
// data is the command line it starts. Every other key fails as a key that does not open.
inline const QString kMachineRoot = QStringLiteral("HKEY_LOCAL_MACHINE");
inline const QString kRunKey = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");

class Autostart final {
public:
    // The user's autostart folder unless a test redirects it.
    Autostart();
    explicit Autostart(QString folder);

    // $XDG_CONFIG_HOME/autostart, else ~/.config/autostart (a relative XDG_CONFIG_HOME counts
    // as unset).
    static QString userFolder();

    // Writes "<valueName>.desktop" starting the command line in data (made by commandLine).
    // The folder is made when missing. False when the key is not the Run key or the entry
    // cannot be written.
    bool writeRegistryString(const QString &root, const QString &subkey, const QString &valueName,
                             const QString &data) const;
    // Deletes the entry; false when there was none or it could not go.
    bool deleteRegistryValue(const QString &root, const QString &subkey,
                             const QString &valueName) const;

    QString entryPath(const QString &valueName) const;
    const QString &folder() const { return m_folder; }

    // A program and its arguments as a desktop entry's command line: each argument quoted
    // when it needs it, a literal percent sign doubled.
    static QString commandLine(const QStringList &arguments);
    // The program a command line made by commandLine starts, unquoted.
    static QString programOf(const QString &commandLine);
    // The desktop entry's text for a command line.
    static QByteArray desktopEntry(const QString &name, const QString &commandLine);

private:
    bool isRunKey(const QString &root, const QString &subkey) const;

    QString m_folder;
};

} // namespace melvane
