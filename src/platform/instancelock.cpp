#include "instancelock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace melvane {

InstanceLock::InstanceLock(const QString &executablePath, const QString &folder)
{
    QString where = folder;
    if (where.isEmpty())
        where = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (where.isEmpty())
        where = QDir::tempPath();
    const QString canonical = QFileInfo(executablePath).canonicalFilePath();
    const QByteArray digest =
        QCryptographicHash::hash((canonical.isEmpty() ? executablePath : canonical).toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    m_path =
        where + QStringLiteral("/melvane-") + QString::fromLatin1(digest) + QStringLiteral(".lock");
    m_lock = std::make_unique<QLockFile>(m_path);
    // The lock stays as long as the process runs; only a dead owner makes it stale.
    m_lock->setStaleLockTime(0);
}

InstanceLock::~InstanceLock() = default;

bool InstanceLock::tryLock()
{
    return m_lock->tryLock(0);
}

} // namespace melvane
