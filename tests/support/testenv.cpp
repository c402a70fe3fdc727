#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

namespace melvane::test {

void prepareEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString dir = QDir::tempPath() + QStringLiteral("/melvane-test-runtime");
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir));
    }
}

QString fixturePath(const QString &name)
{
    QString base = qEnvironmentVariable("MELVANE_FIXTURES");
    if (base.isEmpty())
        base = QStringLiteral(MELVANE_FIXTURES_DIR);
    return base + QLatin1Char('/') + name;
}

} // namespace melvane::test
