/*
 * Makes a real X window for tests over its own xcb connection. The constructor connects to DISPLAY
 * and creates a 200x40 window on the default screen's root with the given WM_CLASS, then maps it.
 * Every change ends with flush, a round trip that returns only once the server has handled the
 * earlier requests. setTitle writes or deletes the two title properties, and reparentIntoFrame
 * puts the window inside a new parent, as a window manager would. destroy removes both windows and
 * zeroes their ids, after which ok is false.
 */
#include "x11window.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace melvane::test {

X11Window::X11Window(const QByteArray &instanceAndClass)
{
    int screenNumber = 0;
    // screenNumber receives the default screen named by DISPLAY. If the connection fails, the
    // window id stays 0, so ok reports false.
    m_c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_c))
        return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_c));
    // Steps the roots iterator forward to that default screen.
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    m_root = screens.data->root;
    m_window = xcb_generate_id(m_c);
    xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, m_root, 10, 10, 200, 40, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screens.data->root_visual, 0, nullptr);
    // WM_CLASS is written as 8-bit data exactly as given, including both NUL-terminated parts.
    xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(instanceAndClass.size()),
                        instanceAndClass.constData());
    xcb_map_window(m_c, m_window);
    flush();
}

X11Window::~X11Window()
{
    destroy();
    if (m_c)
        xcb_disconnect(m_c);
}

bool X11Window::ok() const
{
    return m_c && !xcb_connection_has_error(m_c) && m_window;
}

uint32_t X11Window::atom(const char *name) const
{
    // only_if_exists is 0, so a missing atom is created. A failed reply gives 0, and the reply
    // that xcb allocates is freed here.
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        m_c, xcb_intern_atom(m_c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const uint32_t value = reply ? reply->atom : 0;
    std::free(reply);
    return value;
}

void X11Window::flush() const
{
    // A round trip makes sure the server has done everything asked so far.
    std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
}

void X11Window::setTitle(const QString &title, bool netWmName, bool wmName)
{
    const QByteArray utf8 = title.toUtf8();
    const QByteArray latin1 = title.toLatin1();
    if (netWmName)
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_window, atom("_NET_WM_NAME"),
                            atom("UTF8_STRING"), 8, static_cast<uint32_t>(utf8.size()),
                            utf8.constData());
    else
        xcb_delete_property(m_c, m_window, atom("_NET_WM_NAME"));
    if (wmName)
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                            8, static_cast<uint32_t>(latin1.size()), latin1.constData());
    else
        xcb_delete_property(m_c, m_window, XCB_ATOM_WM_NAME);
    flush();
}

void X11Window::reparentIntoFrame()
{
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
    m_frame = xcb_generate_id(m_c);
    xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_frame, m_root, 5, 5, 220, 70, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(m_c, m_frame);
    // The window sits at 10,20 inside the frame, which becomes its parent.
    xcb_reparent_window(m_c, m_window, m_frame, 10, 20);
    flush();
}

void X11Window::destroy()
{
    // After one destroy, ok is false, so a second call, such as the destructor's, sends nothing.
    if (!ok())
        return;
    xcb_destroy_window(m_c, m_window);
    if (m_frame)
        xcb_destroy_window(m_c, m_frame);
    m_window = 0;
    m_frame = 0;
    flush();
}

} // namespace melvane::test
