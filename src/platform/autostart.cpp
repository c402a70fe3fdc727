#include "autostart.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace melvane {

namespace {

// A desktop entry's Exec key quotes an argument with reserved characters in it.
QString execArgument(const QString &program)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool quote = false;
    for (const QChar c : program)
        quote = quote || reserved.contains(c);
    if (!quote)
        return program;
    QString escaped;
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            escaped += u'\\';
        escaped += c;
    }
    // Inside a desktop entry's string value a backslash is itself escaped once more.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return u'"' + escaped + u'"';
}

} // namespace

Autostart::Autostart(QString folder)
    : m_folder(std::move(folder))
{}

bool Autostart::isRunKey(const QString &root, const QString &subkey) const
{
    return root == kMachineRoot && subkey.compare(kRunKey, Qt::CaseInsensitive) == 0;
}

QString Autostart::entryPath(const QString &valueName) const
{
    return m_folder + QLatin1Char('/') + valueName + QStringLiteral(".desktop");
}

QByteArray Autostart::desktopEntry(const QString &name, const QString &program)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "Comment=Finds the lyrics of the song playing\n"
                          "Exec=%2\n"
                          "Icon=melvane\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(name, execArgument(program))
        .toUtf8();
}

bool Autostart::writeRegistryString(const QString &root, const QString &subkey,
                                    const QString &valueName, const QString &data) const
{
    if (!isRunKey(root, subkey) || valueName.isEmpty() || valueName.contains(QLatin1Char('/')) ||
        !QFileInfo(m_folder).isDir())
        return false;
    QSaveFile file(entryPath(valueName));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(desktopEntry(valueName, data));
    return file.commit();
}

bool Autostart::deleteRegistryValue(const QString &root, const QString &subkey,
                                    const QString &valueName) const
{
    if (!isRunKey(root, subkey) || valueName.isEmpty() || valueName.contains(QLatin1Char('/')))
        return false;
    return QFile::remove(entryPath(valueName));
}

} // namespace melvane
