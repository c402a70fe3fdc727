/*
 * A Shell that performs nothing. Each request is appended to a list matching its kind and reported
 * as successful, so tests can check what would have been opened or started.
 */
#pragma once

#include "platform/shell.h"

#include <QStringList>

namespace melvane::test {

// Notes what would have been handed to the desktop.
class RecordingShell final : public Shell {
public:
    bool openAddress(const QString &address) override
    {
        opened << address;
        return true;
    }

    bool openFile(const QString &path) override
    {
        files << path;
        return true;
    }

    bool startProgram(const QString &path, const QString &workingFolder) override
    {
        // Stored as one string, such as "a in b", so a test compares the path and the folder
        // together.
        started << path + QStringLiteral(" in ") + workingFolder;
        return true;
    }

    QStringList opened;
    QStringList files;
    QStringList started;
};

} // namespace melvane::test
