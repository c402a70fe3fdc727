#include "instancelock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace melvane {

InstanceLock::InstanceLock(const QString &programFolder, const QString &runtimeFolder)
{
    QString where = runtimeFolder;
    if (where.isEmpty())
        where = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (where.isEmpty())
        where = QDir::tempPath();
    // The same folder reached through a link or a relative path is the same program folder.
    QString folder = QFileInfo(programFolder).canonicalFilePath();
    if (folder.isEmpty())
        folder = QDir::cleanPath(QDir(programFolder).absolutePath());
    const QString base =
        where + QStringLiteral("/melvane-") +
        QString::fromLatin1(
            QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    m_path = base + QStringLiteral(".lock");
    m_channelPath = base + QStringLiteral(".socket");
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
