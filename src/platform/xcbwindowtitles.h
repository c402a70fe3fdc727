#pragma once

#include "platform/windowtitles.h"

#include <QByteArray>

#include <memory>

namespace melvane {

class XcbWindowTree;

// Window titles on an X11 display through xcb. The connection is made once and kept; without a
// display, or after the display has gone, there is no player window.
class XcbWindowTitles final : public WindowTitleSource {
public:
    // displayName empty: the DISPLAY of the environment.
    explicit XcbWindowTitles(const QByteArray &displayName = {});
    ~XcbWindowTitles() override;

    bool connected() const;

    WindowHandle findWinampWindow() override;
    QString readWindowTitle(WindowHandle window) override;

private:
    std::unique_ptr<XcbWindowTree> m_x;
    WindowHandle m_lastFound = 0;
};

} // namespace melvane
