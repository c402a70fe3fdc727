/*
 * Opens and reads a path only while it names a regular file. The name is checked with stat before
 * opening and the descriptor with fstat after, and their device and inode must match.
 * readRegularFile builds on openRegularFile, adding a size limit and a check that the file did not
 * grow during the read. identityOf turns stat results into a comparable FileIdentity. Failures are
 * reported as text through the optional why pointer.
 */
#include "regularfile.h"

#include <QFile>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace melvane {

namespace {

constexpr qint64 kNsPerSecond = 1000000000;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

void tell(QString *why, const QString &text)
{
    if (why)
        *why = text;
}

} // namespace

FileIdentity identityOf(const struct stat &info)
{
    // Seconds and nanoseconds are joined into one count: 5 s and 7 ns give 5000000007. Two
    // identities then differ on any change of place, size, content time or status time.
    return {info.st_dev, info.st_ino, qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * kNsPerSecond + info.st_mtim.tv_nsec,
            qint64(info.st_ctim.tv_sec) * kNsPerSecond + info.st_ctim.tv_nsec};
}

std::optional<FileIdentity> identityOf(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    return identityOf(info);
}

int openRegularFile(const QString &path, QString *why)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat looked {};
    // stat follows links, so a link to a regular file passes.
    if (::stat(name.constData(), &looked) != 0) {
        tell(why, systemError(errno));
        return -1;
    }
    if (!S_ISREG(looked.st_mode)) {
        tell(why, S_ISDIR(looked.st_mode) ? QStringLiteral("it is a folder")
                                          : QStringLiteral("it is not a regular file"));
        return -1;
    }
    // Without waiting, should a pipe have taken the name since; and without marking the file
    // read, where its owner may: reading a library should not rewrite every file's inode.
    constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    // O_NOATIME is refused with EPERM to a process that does not own the file, so the open is
    // tried again without it.
    int fd = ::open(name.constData(), kFlags | O_NOATIME);
    if (fd < 0 && errno == EPERM)
        fd = ::open(name.constData(), kFlags);
    if (fd < 0) {
        tell(why, systemError(errno));
        return -1;
    }
    struct stat opened {};
    // A descriptor that is no longer regular, or that has another device or inode than the name
    // had, is closed and refused.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != looked.st_dev ||
        opened.st_ino != looked.st_ino) {
        ::close(fd);
        tell(why, QStringLiteral("it changed as it was opened"));
        return -1;
    }
    // Reads of a regular file never wait; blocking again keeps them whole.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes, QString *why)
{
    const int fd = openRegularFile(path, why);
    if (fd < 0)
        return std::nullopt;
    // The guard closes the descriptor on every return, success included.
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        tell(why, systemError(errno));
        return std::nullopt;
    }
    // The size is taken from the open descriptor, not from the name.
    if (info.st_size > maxBytes) {
        tell(why, QStringLiteral("it is larger than %1 bytes").arg(maxBytes));
        return std::nullopt;
    }
    // One byte more than allowed is asked for: a file that grew as it was read shows it.
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t read = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        // An interrupted read is retried, and a read of 0 is end of file.
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0) {
            tell(why, systemError(errno));
            return std::nullopt;
        }
        if (read == 0)
            break;
        got += read;
    }
    if (got > info.st_size) {
        tell(why, QStringLiteral("it grew as it was read"));
        return std::nullopt;
    }
    // Drops the spare byte, along with any shortfall if the file shrank.
    bytes.truncate(got);
    return bytes;
}

} // namespace melvane
