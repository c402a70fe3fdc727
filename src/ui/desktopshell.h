#pragma once

#include "platform/shell.h"

namespace melvane {

// Opens addresses with the desktop's default handlers.
class DesktopShell final : public Shell {
public:
    bool openAddress(const QString &address) override;
    bool openFile(const QString &path) override;
    bool startProgram(const QString &path, const QString &workingFolder) override;
};

} // namespace melvane
