#pragma once

#include <QByteArray>
#include <QString>

namespace melvane {

struct WriteOutcome {
    bool written = false;
    QString error; // why not, for a message; empty when written
};

// Replaces the file at path with bytes whole, or leaves the old file as it was: every byte must
// be written and flushed before the new file takes the name. A full disk or a name the file
// system cannot hold fails here rather than leaving a short or empty file.
WriteOutcome writeFileAtomically(const QString &path, const QByteArray &bytes);

} // namespace melvane
