#include "desktopshell.h"

#include <QDesktopServices>
#include <QUrl>

namespace melvane {

bool DesktopShell::openAddress(const QString &address)
{
    return QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}

} // namespace melvane
