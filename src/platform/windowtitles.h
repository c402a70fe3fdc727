#pragma once

#include <QString>

namespace melvane {

// A top-level window of the desktop; 0 is no window.
using WindowHandle = quint32;

// Finds the player's main window and reads its title.
class WindowTitleSource {
public:
    virtual ~WindowTitleSource() = default;

    // A top-level window whose class is "Winamp v1.x", or 0.
    virtual WindowHandle findWinampWindow() = 0;
    // The window's title; empty for window 0 or a window that is gone.
    virtual QString readWindowTitle(WindowHandle window) = 0;
};

// Where windows cannot be seen (Wayland, no display): there is never a player window.
class NoWindowTitles final : public WindowTitleSource {
public:
    WindowHandle findWinampWindow() override { return 0; }
    QString readWindowTitle(WindowHandle) override { return {}; }
};

inline constexpr auto kWinampWindowClass = "Winamp v1.x";

} // namespace melvane
