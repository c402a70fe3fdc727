/*
 * Fills in environment defaults for the test binaries, waits on a condition while still handling
 * events, and finds fixture folders; prepareEnvironment has to run before the application object
 * is built.
 */
#include "testenv.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QtGlobal>

namespace melvane::test {

void prepareEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt expects its runtime folder to be readable by its owner only, so the shared temporary
    // folder is created with mode 0700.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString dir = QDir::tempPath() + QStringLiteral("/melvane-test-runtime");
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir));
    }
}

bool waitUntil(const std::function<bool()> &condition, int ms)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer check;
    // A one-millisecond timer checks the condition between events, and the single-shot timer ends
    // the loop at ms even if the condition never holds.
    check.setInterval(1);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    check.start();
    loop.exec();
    // The condition is checked once more, so one that came true just as the time ran out still
    // counts.
    return condition();
}

QString fixturePath(const QString &name)
{
    QString base = qEnvironmentVariable("MELVANE_FIXTURES");
    if (base.isEmpty())
        base = QStringLiteral(MELVANE_FIXTURES_DIR);
    return base + QLatin1Char('/') + name;
}

} // namespace melvane::test
