/*
 * Hands each request to Qt: addresses and local files open in the desktop's default handler
 * through QDesktopServices, and programs start detached, with no arguments, in the given folder.
 */
#include "desktopshell.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace melvane {

bool DesktopShell::openAddress(const QString &address)
{
    return QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}

bool DesktopShell::openFile(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool DesktopShell::startProgram(const QString &path, const QString &workingFolder)
{
    return QProcess::startDetached(path, {}, workingFolder);
}

} // namespace melvane
