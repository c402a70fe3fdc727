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

    QStringList opened;
};

} // namespace melvane::test
