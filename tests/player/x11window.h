#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

struct xcb_connection_t;

namespace melvane::test {

// A real top-level window on the X server of DISPLAY, made with its own connection, standing in
// for the player's main window.
class X11Window final {
public:
    // instanceAndClass as WM_CLASS holds it: "instance\0class\0".
    explicit X11Window(const QByteArray &instanceAndClass = QByteArray("winamp\0Winamp v1.x\0",
                                                                       19));
    ~X11Window();

    bool ok() const;
    uint32_t id() const { return m_window; }

    // Sets _NET_WM_NAME (UTF-8) and WM_NAME (Latin-1); either may be left out.
    void setTitle(const QString &title, bool netWmName = true, bool wmName = true);
    // Puts the window inside a new parent, as a window manager's frame does.
    void reparentIntoFrame();
    void destroy();

private:
    uint32_t atom(const char *name) const;
    void flush() const;

    xcb_connection_t *m_c = nullptr;
    uint32_t m_root = 0;
    uint32_t m_window = 0;
    uint32_t m_frame = 0;
};

} // namespace melvane::test
