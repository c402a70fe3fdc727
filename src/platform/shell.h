#pragma once

#include <QString>

namespace melvane {

// Hands addresses, mail links and files to the desktop's default handlers, and starts helper
// programs. Results are reported but the program does not act on them.
class Shell {
public:
    virtual ~Shell() = default;

    virtual bool openAddress(const QString &address) = 0;
};

} // namespace melvane
