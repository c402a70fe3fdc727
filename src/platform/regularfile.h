#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include <sys/types.h>

struct stat;

namespace melvane {

// Which file a name stood for, and as it was: a file replaced, rewritten, touched or given
// other permissions since is another.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    bool operator==(const FileIdentity &) const = default;
};

FileIdentity identityOf(const struct stat &info);
// The identity of what fd has open; no value when it cannot be asked.
std::optional<FileIdentity> identityOf(int fd);

// Opens path for reading when it is a regular file (a link to one counts), and only then: it is
// looked at before it is opened, so a pipe or a device is never opened (opening some does
// something, reading a pipe waits for ever), and again once open, so nothing swapped in between
// is read. -1, with why, otherwise. The caller closes what it gets.
int openRegularFile(const QString &path, QString *why = nullptr);

// The whole of a regular file no larger than maxBytes, its size looked at before anything is
// read. No value, with why, when it is no regular file, is larger, or cannot be read.
std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes,
                                          QString *why = nullptr);

} // namespace melvane
