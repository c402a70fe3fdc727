#pragma once

#include "platform/regularfile.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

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

// How a rewrite of a file ended.
struct RewriteOutcome {
    enum class End {
        Rewritten,
        ReadOnly,   // the file may not be written: left alone
        Changed,    // it is not the file expected, or changed while its copy was edited
        EditFailed, // the edit refused the copy; error says why
        Failed,     // no copy could be made or named (a full disk among others)
    };
    End end = End::Failed;
    QString error; // why not; empty when rewritten

    bool rewritten() const { return end == End::Rewritten; }
};

// Changes a copy of a file in place: copyPath names the copy while the edit runs, and only then.
// Returns why the copy is no good, or nothing.
using CopyEdit = std::function<QString(const QString &copyPath)>;

// Replaces the regular file at path with an edited copy of itself, whole or not at all: the file
// is copied beside it (under no name where the file system allows, else a hidden one), edit
// changes the copy, and the copy takes the file's name with its permissions, owner and times -
// but only when the file is still the very one copied (device, inode, size, modification and
// change times) and, when expected is given, the one expected. A read-only file, a link or
// anything but a regular file is left alone before anything is copied; nothing of the copy is
// left behind on any path.
RewriteOutcome rewriteFileAtomically(const QString &path, const CopyEdit &edit,
                                     const std::optional<FileIdentity> &expected = std::nullopt);

} // namespace melvane
