#include "atomicwrite.h"

#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace melvane {

namespace {

// The temporary file is "." + as much of the name as fits + "." + these many random letters,
// so that it is hidden from music folder walks and never matches what a folder is searched for.
constexpr int kRandomLetters = 6;
constexpr int kNameTries = 16;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

struct SplitPath {
    QByteArray folder;
    QByteArray name;
};

SplitPath split(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    const qsizetype slash = encoded.lastIndexOf('/');
    if (slash < 0)
        return {QByteArrayLiteral("."), encoded};
    return {slash == 0 ? QByteArrayLiteral("/") : encoded.left(slash), encoded.mid(slash + 1)};
}

QString refusalOf(const struct stat &info)
{
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("it is a symbolic link, and no file is written through one");
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("it is a folder");
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("it is not a regular file");
    return {};
}

QByteArray temporaryName(const QByteArray &name)
{
    QByteArray kept = name.left(NAME_MAX - 2 - kRandomLetters);
    // Cut between characters, not inside one: the name stays readable.
    if (kept.size() < name.size()) {
        while (!kept.isEmpty() && (uchar(name[kept.size()]) & 0xC0) == 0x80)
            kept.chop(1);
    }
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray temporary = '.' + kept + '.';
    for (int i = 0; i < kRandomLetters; ++i)
        temporary += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
    return temporary;
}

// 0, or the error that stopped the write.
int writeAll(int fd, const QByteArray &bytes)
{
    const char *at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        at += written;
        left -= written;
    }
    return 0;
}

WriteOutcome failed(const QString &why)
{
    return {false, why, false};
}

WriteOutcome alreadyThere()
{
    return {false, QStringLiteral("it exists already"), true};
}

// What one copy step asks of the kernel at most.
constexpr size_t kCopyChunk = 8 * 1024 * 1024;

// Copies what from holds after its offset to to; 0, or the error that stopped it.
int copyAll(int from, int to)
{
    // The kernel copies, without the bytes passing through here, and shares the blocks where
    // the file system can.
    bool first = true;
    for (;;) {
        const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, kCopyChunk, 0);
        if (copied > 0) {
            first = false;
            continue;
        }
        if (copied == 0)
            return 0;
        if (errno == EINTR)
            continue;
        if (!first || (errno != EXDEV && errno != ENOSYS && errno != EINVAL &&
                       errno != EOPNOTSUPP && errno != EPERM))
            return errno;
        break;
    }
    // A file system or kernel without it: read and written here.
    QByteArray buffer(1024 * 1024, Qt::Uninitialized);
    for (;;) {
        const ssize_t read = ::read(from, buffer.data(), size_t(buffer.size()));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return errno;
        if (read == 0)
            return 0;
        if (const int error = writeAll(to, QByteArray::fromRawData(buffer.constData(), read)))
            return error;
    }
}

} // namespace

WriteOutcome writeFileAtomically(const QString &path, const QByteArray &bytes, WriteMode mode)
{
    const SplitPath target = split(path);
    if (target.name.isEmpty() || target.name == "." || target.name == "..")
        return failed(QStringLiteral("it names no file"));
    const int folder = ::open(target.folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return failed(systemError(errno));
    const auto closeFolder = qScopeGuard([folder] { ::close(folder); });
    const char *name = target.name.constData();

    struct stat before {};
    const bool existed = ::fstatat(folder, name, &before, AT_SYMLINK_NOFOLLOW) == 0;
    if (!existed && errno != ENOENT)
        return failed(systemError(errno)); // a name too long for the file system among others
    if (existed) {
        if (const QString why = refusalOf(before); !why.isEmpty())
            return failed(why);
        if (mode == WriteMode::CreateNew)
            return alreadyThere();
        // As a save in place would: a file its owner made read-only is not replaced.
        if (::faccessat(folder, name, W_OK, 0) != 0)
            return failed(systemError(errno));
    }

    // The new file is written without a name (O_TMPFILE), so that a process killed while writing
    // leaves nothing in the folder; where the file system cannot, under a hidden temporary name.
    QByteArray temporary;
    bool named = false; // the temporary name is in the folder
    bool kept = false;  // and has become the file's own
    int fd = -1;
    if (::access("/proc/self/fd", X_OK) == 0)
        fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    const bool unnamed = fd >= 0;
    for (int i = 0; i < kNameTries && fd < 0; ++i) {
        temporary = temporaryName(target.name);
        fd = ::openat(folder, temporary.constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        named = fd >= 0;
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return failed(systemError(errno));
    const auto cleanUp = qScopeGuard([&] {
        if (fd >= 0)
            ::close(fd);
        if (named && !kept)
            ::unlinkat(folder, temporary.constData(), 0);
    });

    int error = writeAll(fd, bytes);
    if (error == 0 && existed)
        ::fchmod(fd, before.st_mode & 0777);
    if (error == 0 && ::fdatasync(fd) != 0)
        error = errno;
    if (error == 0 && !unnamed) {
        if (::close(std::exchange(fd, -1)) != 0)
            error = errno;
    }
    if (error != 0)
        return failed(systemError(error));

    // Another program may have put something in the name's place meanwhile.
    struct stat now {};
    if (::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) == 0) {
        if (const QString why = refusalOf(now); !why.isEmpty())
            return failed(why);
        if (mode == WriteMode::CreateNew)
            return alreadyThere();
    } else if (errno != ENOENT) {
        return failed(systemError(errno));
    }

    if (unnamed) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        auto nameAs = [&](const QByteArray &as) {
            return ::linkat(AT_FDCWD, self.constData(), folder, as.constData(),
                            AT_SYMLINK_FOLLOW) == 0;
        };
        // A link takes only a free name: nothing is replaced, not even what came a moment ago.
        if (mode == WriteMode::CreateNew) {
            if (nameAs(target.name))
                return {true, {}, false};
            return errno == EEXIST ? alreadyThere() : failed(systemError(errno));
        }
        for (int i = 0; i < kNameTries && !named; ++i) {
            temporary = temporaryName(target.name);
            named = nameAs(temporary);
            if (!named && errno != EEXIST)
                return failed(systemError(errno));
        }
        if (!named)
            return failed(systemError(EEXIST));
    }

    if (mode == WriteMode::Replace) {
        if (::renameat(folder, temporary.constData(), folder, name) != 0)
            return failed(systemError(errno));
        kept = true;
        return {true, {}, false};
    }
    // Nothing may be replaced, not even what came a moment ago.
    if (::renameat2(folder, temporary.constData(), folder, name, RENAME_NOREPLACE) == 0) {
        kept = true;
        return {true, {}, false};
    }
    if (errno == EEXIST)
        return alreadyThere();
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return failed(systemError(errno));
    // A file system without that kind of rename: a hard link takes only a free name.
    if (::linkat(folder, temporary.constData(), folder, name, 0) == 0)
        return {true, {}, false}; // the temporary name goes, the file stays under its own
    if (errno == EEXIST)
        return alreadyThere();
    if (errno != EPERM && errno != ENOTSUP)
        return failed(systemError(errno));
    // Nor hard links (FAT): the name was free a moment ago.
    if (::renameat(folder, temporary.constData(), folder, name) != 0)
        return failed(systemError(errno));
    kept = true;
    return {true, {}, false};
}

RewriteOutcome rewriteFileAtomically(const QString &path, const CopyEdit &edit,
                                     const std::optional<FileIdentity> &expected)
{
    using End = RewriteOutcome::End;
    const SplitPath target = split(path);
    if (target.name.isEmpty() || target.name == "." || target.name == "..")
        return {End::Failed, QStringLiteral("it names no file")};
    const int folder = ::open(target.folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return {End::Failed, systemError(errno)};
    const auto closeFolder = qScopeGuard([folder] { ::close(folder); });
    const char *name = target.name.constData();

    struct stat before {};
    if (::fstatat(folder, name, &before, AT_SYMLINK_NOFOLLOW) != 0)
        return {End::Failed, systemError(errno)};
    // A link replaced by a file would no longer lead where it led.
    if (const QString why = refusalOf(before); !why.isEmpty())
        return {End::Failed, why};
    const FileIdentity original = identityOf(before);
    if (expected && original != *expected)
        return {End::Changed, QStringLiteral("it changed since it was read")};
    // Its owner's word counts even for root, who may write anything.
    if ((before.st_mode & S_IWUSR) == 0 || ::faccessat(folder, name, W_OK, 0) != 0)
        return {End::ReadOnly, QStringLiteral("it is read-only")};

    // Read without marking it read, where its owner may, so its times are kept as they were.
    constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int source = ::openat(folder, name, kFlags | O_NOATIME);
    if (source < 0 && errno == EPERM)
        source = ::openat(folder, name, kFlags);
    if (source < 0)
        return {End::Failed, systemError(errno)};
    const auto closeSource = qScopeGuard([source] { ::close(source); });
    if (identityOf(source) != original)
        return {End::Changed, QStringLiteral("it changed as it was opened")};

    // The copy is only its owner's until it takes the file's place with the file's permissions.
    QByteArray temporary;
    bool named = false;
    bool kept = false;
    int fd = -1;
    if (::access("/proc/self/fd", X_OK) == 0)
        fd = ::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    const bool unnamed = fd >= 0;
    for (int i = 0; i < kNameTries && fd < 0; ++i) {
        temporary = temporaryName(target.name);
        fd = ::openat(folder, temporary.constData(),
                      O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        named = fd >= 0;
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return {End::Failed, systemError(errno)};
    const auto cleanUp = qScopeGuard([&] {
        if (fd >= 0)
            ::close(fd);
        if (named && !kept)
            ::unlinkat(folder, temporary.constData(), 0);
    });

    if (const int error = copyAll(source, fd))
        return {End::Failed, systemError(error)};
    if (identityOf(source) != original)
        return {End::Changed, QStringLiteral("it changed while it was copied")};

    const QString copyPath = unnamed ? QStringLiteral("/proc/self/fd/%1").arg(fd)
                                     : QFile::decodeName(target.folder + '/' + temporary);
    if (const QString why = edit(copyPath); !why.isEmpty())
        return {End::EditFailed, why};

    struct stat made {};
    if (::fstat(fd, &made) != 0)
        return {End::Failed, systemError(errno)};
    // Only root may give a file away; anyone else's copy is theirs, as any save's would be.
    if (made.st_uid != before.st_uid || made.st_gid != before.st_gid)
        (void)::fchown(fd, before.st_uid, before.st_gid);
    int error = ::fchmod(fd, before.st_mode & 07777) == 0 ? 0 : errno;
    if (error == 0 && ::fdatasync(fd) != 0)
        error = errno;
    // Last, after every write: any write would set the modification time again.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    if (error == 0 && ::futimens(fd, times) != 0)
        error = errno;
    if (error == 0 && !unnamed) {
        if (::close(std::exchange(fd, -1)) != 0)
            error = errno;
    }
    if (error != 0)
        return {End::Failed, systemError(error)};

    struct stat now {};
    if (::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return {End::Changed, QStringLiteral("it was removed while its copy was edited")};
        return {End::Failed, systemError(errno)};
    }
    if (identityOf(now) != original)
        return {End::Changed, QStringLiteral("it changed while its copy was edited")};

    if (unnamed) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        for (int i = 0; i < kNameTries && !named; ++i) {
            temporary = temporaryName(target.name);
            named = ::linkat(AT_FDCWD, self.constData(), folder, temporary.constData(),
                             AT_SYMLINK_FOLLOW) == 0;
            if (!named && errno != EEXIST)
                return {End::Failed, systemError(errno)};
        }
        if (!named)
            return {End::Failed, systemError(EEXIST)};
    }
    if (::renameat(folder, temporary.constData(), folder, name) != 0)
        return {End::Failed, systemError(errno)};
    kept = true;
    return {End::Rewritten, {}};
}

QString writeRefusal(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return refusalOf(info);
}

} // namespace melvane
