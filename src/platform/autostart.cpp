#include "autostart.h"

#include "platform/atomicwrite.h"
#include "platform/userfolders.h"

#include <QDir>
#include <QFile>

namespace melvane {

namespace {

// An argument with one of these in it is quoted in a desktop entry's Exec key.
const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");

QString execArgument(const QString &argument)
{
    QString text = argument;
    // "%" starts a field code; a literal one is doubled, quoted or not.
    text.replace(QLatin1Char('%'), QStringLiteral("%%"));
    bool quote = text.isEmpty();
    for (const QChar c : text)
        quote = quote || kReserved.contains(c);
    if (!quote)
        return text;
    QString escaped;
    for (const QChar c : text) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            escaped += u'\\';
        escaped += c;
    }
    return u'"' + escaped + u'"';
}

// The Exec value is also a string value of the file, with its own escapes: a backslash is
// written twice and a line break never breaks the line.
QString stringValue(const QString &text)
{
    QString escaped;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            escaped += QStringLiteral("\\\\");
            break;
        case u'\n':
            escaped += QStringLiteral("\\n");
            break;
        case u'\r':
            escaped += QStringLiteral("\\r");
            break;
        case u'\t':
            escaped += QStringLiteral("\\t");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

} // namespace

Autostart::Autostart()
    : m_folder(userFolder())
{}

Autostart::Autostart(QString folder)
    : m_folder(std::move(folder))
{}

QString Autostart::userFolder()
{
    return xdgConfigHome() + QStringLiteral("/autostart");
}

bool Autostart::isRunKey(const QString &root, const QString &subkey) const
{
    return root == kMachineRoot && subkey.compare(kRunKey, Qt::CaseInsensitive) == 0;
}

QString Autostart::entryPath(const QString &valueName) const
{
    return m_folder + QLatin1Char('/') + valueName + QStringLiteral(".desktop");
}

QString Autostart::commandLine(const QStringList &arguments)
{
    QStringList quoted;
    for (const QString &argument : arguments)
        quoted << execArgument(argument);
    return quoted.join(QLatin1Char(' '));
}

QString Autostart::programOf(const QString &commandLine)
{
    QString program;
    if (!commandLine.startsWith(u'"')) {
        program = commandLine.section(QLatin1Char(' '), 0, 0);
    } else {
        for (qsizetype i = 1; i < commandLine.size() && commandLine[i] != u'"'; ++i) {
            if (commandLine[i] == u'\\' && i + 1 < commandLine.size())
                ++i;
            program += commandLine[i];
        }
    }
    return program.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

QByteArray Autostart::desktopEntry(const QString &name, const QString &commandLine)
{
    // TryExec: a copy that was removed or moved is not started at login, and the entry shows
    // nothing that cannot run.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "Comment=Finds the lyrics of the song playing\n"
                          "TryExec=%2\n"
                          "Exec=%3\n"
                          "Icon=melvane\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(stringValue(name), stringValue(programOf(commandLine)), stringValue(commandLine))
        .toUtf8();
}

bool Autostart::writeRegistryString(const QString &root, const QString &subkey,
                                    const QString &valueName, const QString &data) const
{
    if (!isRunKey(root, subkey) || valueName.isEmpty() || valueName.contains(QLatin1Char('/')) ||
        !QDir().mkpath(m_folder))
        return false;
    return writeFileAtomically(entryPath(valueName), desktopEntry(valueName, data)).written;
}

bool Autostart::deleteRegistryValue(const QString &root, const QString &subkey,
                                    const QString &valueName) const
{
    if (!isRunKey(root, subkey) || valueName.isEmpty() || valueName.contains(QLatin1Char('/')))
        return false;
    return QFile::remove(entryPath(valueName));
}

} // namespace melvane
