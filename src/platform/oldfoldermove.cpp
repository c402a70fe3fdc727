#include "oldfoldermove.h"

#include "platform/atomicwrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace melvane {

namespace {

// A rename that never replaces what is at the target, even when something else puts a file
// there between our look and the move. 0 when done, else the errno.
int renameWithoutReplacing(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return 0;
    // A file system that cannot promise it: the target was seen free just before.
    if (errno == EINVAL && ::rename(source.constData(), target.constData()) == 0)
        return 0;
    return errno;
}

bool isCacheFile(const QFileInfo &entry)
{
    return !entry.isDir() && entry.fileName().endsWith(QStringLiteral(".lyr"), Qt::CaseInsensitive);
}

// Another file system cannot take a rename: the bytes are copied whole, checked, and only then is
// the old file removed. Links and folders are left where they are rather than half copied.
QString copyAcross(const QFileInfo &entry, const QString &target)
{
    if (entry.isSymLink() || !entry.isFile())
        return QStringLiteral("it cannot be moved to another file system");
    QFile source(entry.filePath());
    if (!source.open(QIODevice::ReadOnly))
        return source.errorString();
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return source.errorString();
    source.close();
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return QStringLiteral("%1 is there already").arg(QDir::toNativeSeparators(target));
    const WriteOutcome written = writeFileAtomically(target, bytes);
    if (!written.written)
        return written.error;
    if (!QFile::remove(entry.filePath()))
        return QStringLiteral("it was copied to %1 but cannot be removed")
            .arg(QDir::toNativeSeparators(target));
    return {};
}

} // namespace

OldFolderMove moveOldProgramFolder(const QString &oldFolder, const QString &configFolder,
                                   const QString &cacheFolder)
{
    OldFolderMove report;
    const QFileInfo old(oldFolder);
    if (!old.isDir() || old.isSymLink())
        return report;
    // A person who points an XDG variable at the old folder keeps using it as it is.
    const QString canonicalOld = old.canonicalFilePath();
    if (canonicalOld == QFileInfo(configFolder).canonicalFilePath() ||
        canonicalOld == QFileInfo(cacheFolder).canonicalFilePath())
        return report;

    const QDir dir(oldFolder);
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString folder = isCacheFile(entry) ? cacheFolder : configFolder;
        const QString target = folder + QLatin1Char('/') + entry.fileName();
        QString problem;
        if (!QDir().mkpath(folder)) {
            problem = QStringLiteral("%1 cannot be made").arg(QDir::toNativeSeparators(folder));
        } else if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
            problem = QStringLiteral("%1 is there already").arg(QDir::toNativeSeparators(target));
        } else {
            const int error = renameWithoutReplacing(entry.filePath(), target);
            // ENOENT: moved meanwhile by another copy starting at the same time.
            if (error == ENOENT)
                continue;
            if (error == EXDEV)
                problem = copyAcross(entry, target);
            else if (error != 0)
                problem = QString::fromLocal8Bit(std::strerror(error));
        }
        if (problem.isEmpty()) {
            ++report.moved;
            continue;
        }
        report.problems << QStringLiteral("%1 stays where it is: %2")
                               .arg(QDir::toNativeSeparators(entry.filePath()), problem);
    }
    if (report.problems.isEmpty())
        QDir().rmdir(oldFolder);
    return report;
}

} // namespace melvane
