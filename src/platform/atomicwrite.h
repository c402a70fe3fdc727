#pragma once

#include <QByteArray>
#include <QString>

namespace melvane {

struct WriteOutcome {
    bool written = false;
    QString error; // why not, for a message; empty when written
    // With WriteMode::CreateNew: something already had the name, and was left as it was.
    bool existed = false;
};

enum class WriteMode {
    Replace,   // a regular file of that name is replaced whole
    CreateNew, // the file is made only when nothing has the name, even at the very last moment
};

// Puts bytes whole under path, or leaves what was there as it was: every byte is written and
// flushed to a temporary file beside it, which then takes the name. A full disk or a name the
// file system cannot hold fails here rather than leaving a short or empty file.
// Only a regular file is ever replaced: a symbolic link (dangling or not) is never written
// through or replaced, nor a folder, a device, a pipe or a socket. The temporary name always fits
// the file system however long the name is, and a replaced file keeps its permissions.
WriteOutcome writeFileAtomically(const QString &path, const QByteArray &bytes,
                                 WriteMode mode = WriteMode::Replace);

// Why writeFileAtomically would refuse path as it stands (a link, a folder, another kind of
// file), so that a caller can say it before asking anything; empty when nothing or a regular
// file has the name.
QString writeRefusal(const QString &path);

} // namespace melvane
