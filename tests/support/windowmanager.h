#pragma once

#include "testenv.h"

#include <QProcess>
#include <QTest>
#include <QWidget>

namespace melvane::test {

// Starts openbox on the test's X display and returns once it manages windows: it names its
// client list on the root window, and then a window shown is shown. Openbox takes a moment after
// that before it maps what it is asked to; a window mapped in that moment is never shown, so the
// probe is shown again until one is.
inline bool startWindowManager(QProcess &openbox)
{
    // A window manager that ran before left its list on the root window.
    QProcess forget;
    forget.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-remove"),
                                           QStringLiteral("_NET_CLIENT_LIST")});
    forget.waitForFinished(5000);
    openbox.start(QStringLiteral("openbox"), {});
    if (!openbox.waitForStarted())
        return false;
    const bool listed = waitUntil(
        [] {
            QProcess xprop;
            xprop.start(QStringLiteral("xprop"),
                        {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST")});
            xprop.waitForFinished(5000);
            return xprop.readAllStandardOutput().contains("_NET_CLIENT_LIST(WINDOW)");
        },
        5000);
    if (!listed)
        return false;
    for (int tries = 0; tries < 10; ++tries) {
        QWidget probe;
        probe.setGeometry(0, 0, 10, 10);
        probe.show();
        if (QTest::qWaitForWindowExposed(&probe, 1000))
            return true;
    }
    return false;
}

} // namespace melvane::test
