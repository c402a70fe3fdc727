#pragma once

#include <QString>

namespace melvane {

// The registry values the program keeps, as this desktop keeps them: the machine-wide Run key
// is the machine-wide autostart folder, and a value there is a desktop entry named after it.
// Every other key fails as a key that does not open.
inline const QString kMachineRoot = QStringLiteral("HKEY_LOCAL_MACHINE");
inline const QString kRunKey = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");

class Autostart final {
public:
    // folder: where the desktop entries go; /etc/xdg/autostart unless a test redirects it.
    explicit Autostart(QString folder = QStringLiteral("/etc/xdg/autostart"));

    // Writes "<valueName>.desktop" starting data. False when the key is not the Run key or the
    // folder is missing or cannot be written; the folder is never created.
    bool writeRegistryString(const QString &root, const QString &subkey, const QString &valueName,
                             const QString &data) const;
    // Deletes the entry; false when there was none or it could not go.
    bool deleteRegistryValue(const QString &root, const QString &subkey,
                             const QString &valueName) const;

    QString entryPath(const QString &valueName) const;
    const QString &folder() const { return m_folder; }

    // The desktop entry's text for a program.
    static QByteArray desktopEntry(const QString &name, const QString &program);

private:
    bool isRunKey(const QString &root, const QString &subkey) const;

    QString m_folder;
};

} // namespace melvane
