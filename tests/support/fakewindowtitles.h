#pragma once

#include "platform/windowtitles.h"

namespace melvane::test {

// A player window whose title the test sets; no window while present is false.
class FakeWindowTitles final : public WindowTitleSource {
public:
    WindowHandle findWinampWindow() override
    {
        ++lookups;
        return present ? kHandle : 0;
    }
    QString readWindowTitle(WindowHandle window) override
    {
        ++reads;
        return window == kHandle ? title : QString();
    }

    static constexpr WindowHandle kHandle = 0x400001;
    bool present = true;
    QString title;
    int lookups = 0;
    int reads = 0;
};

} // namespace melvane::test
