#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <xcb/xcb.h>

namespace melvane {

// One connection to an X display and what looking for the player asks of it: the top-level
// windows, their class and their title. The title source and the window watch each keep one.
// Without a display, or after the display has gone, there is no window.
class XcbWindowTree final {
public:
    // displayName empty: the DISPLAY of the environment.
    explicit XcbWindowTree(const QByteArray &displayName);
    ~XcbWindowTree();
    XcbWindowTree(const XcbWindowTree &) = delete;
    XcbWindowTree &operator=(const XcbWindowTree &) = delete;

    bool connected() const;
    xcb_connection_t *connection() const { return m_c; }
    xcb_window_t root() const { return m_root; }
    xcb_atom_t netClientList() const { return m_netClientList; }
    xcb_atom_t netWmName() const { return m_netWmName; }

    // A window whose class is the player's, or XCB_WINDOW_NONE. The window found before is
    // asked first: one request while the player stays.
    xcb_window_t findWinamp(xcb_window_t foundBefore) const;
    // _NET_WM_NAME, else WM_NAME; empty for a window that is gone.
    QString readTitle(xcb_window_t window) const;

private:
    bool hasWinampClass(xcb_get_property_cookie_t cookie) const;
    xcb_get_property_cookie_t askClass(xcb_window_t window) const;
    xcb_window_t firstWinamp(const QList<xcb_window_t> &windows) const;
    QList<xcb_window_t> clientList() const;
    QList<xcb_window_t> children(const QList<xcb_window_t> &windows) const;
    xcb_window_t searchTree() const;
    QString readText(xcb_window_t window, xcb_atom_t property) const;

    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_atom_t m_netWmName = XCB_ATOM_NONE;
    xcb_atom_t m_utf8String = XCB_ATOM_NONE;
    xcb_atom_t m_netClientList = XCB_ATOM_NONE;
};

} // namespace melvane
