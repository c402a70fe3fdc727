#pragma once

#include <QString>

namespace melvane {

// Hands addresses, mail links and files to the desktop's default handlers, and starts helper
// programs. Results are reported but the program does not act on them.
class Shell {
public:
    virtual ~Shell() = default;

    virtual bool openAddress(const QString &address) = 0;
    // Opens a file with the program the desktop associates with its type.
    virtual bool openFile(const QString &path) = 0;
    // Starts a program on its own, without arguments, in the given folder.
    virtual bool startProgram(const QString &path, const QString &workingFolder) = 0;
};

} // namespace melvane
