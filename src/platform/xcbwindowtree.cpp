#include "xcbwindowtree.h"

#include "platform/windowtitles.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace melvane {

namespace {

// Window managers put a client window inside one or two frames of their own.
constexpr int kFrameDepth = 3;
constexpr uint32_t kLongPropertyLength = 1024; // in 32-bit units

template <class Reply> struct FreeReply {
    void operator()(Reply *reply) const { std::free(reply); }
};
template <class Reply> using ReplyPtr = std::unique_ptr<Reply, FreeReply<Reply>>;

// Errors are taken with the reply: left to the event queue, they would pile up unread.
template <class Reply, class Cookie>
ReplyPtr<Reply> take(xcb_connection_t *c, Cookie cookie,
                     Reply *(*replyOf)(xcb_connection_t *, Cookie, xcb_generic_error_t **))
{
    xcb_generic_error_t *error = nullptr;
    ReplyPtr<Reply> reply(replyOf(c, cookie, &error));
    std::free(error);
    return reply;
}

xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    const auto reply =
        take(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name),
             xcb_intern_atom_reply);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// WM_CLASS holds the instance and the class, each ended by a NUL.
bool isWinampClass(const xcb_get_property_reply_t *reply)
{
    if (!reply || reply->format != 8)
        return false;
    const auto *data = static_cast<const char *>(xcb_get_property_value(reply));
    const int length = xcb_get_property_value_length(reply);
    const QByteArray value(data, length);
    for (const QByteArray &part : value.split('\0')) {
        if (part == kWinampWindowClass)
            return true;
    }
    return false;
}

} // namespace

XcbWindowTree::XcbWindowTree(const QByteArray &displayName)
{
    int screenNumber = 0;
    m_c = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
    if (xcb_connection_has_error(m_c))
        return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_c));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0)
        return;
    m_root = screens.data->root;
    m_netWmName = internAtom(m_c, "_NET_WM_NAME");
    m_utf8String = internAtom(m_c, "UTF8_STRING");
    m_netClientList = internAtom(m_c, "_NET_CLIENT_LIST");
}

XcbWindowTree::~XcbWindowTree()
{
    // xcb_connect gives a connection object even when it fails; it is freed the same way.
    if (m_c)
        xcb_disconnect(m_c);
}

bool XcbWindowTree::connected() const
{
    return m_c && !xcb_connection_has_error(m_c) && m_root != XCB_WINDOW_NONE;
}

xcb_get_property_cookie_t XcbWindowTree::askClass(xcb_window_t window) const
{
    return xcb_get_property(m_c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0,
                            kLongPropertyLength);
}

bool XcbWindowTree::hasWinampClass(xcb_get_property_cookie_t cookie) const
{
    return isWinampClass(take(m_c, cookie, xcb_get_property_reply).get());
}

// The first of these windows that has the class, asked for all at once.
xcb_window_t XcbWindowTree::firstWinamp(const QList<xcb_window_t> &windows) const
{
    QList<xcb_get_property_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (xcb_window_t window : windows)
        cookies.append(askClass(window));
    xcb_window_t found = XCB_WINDOW_NONE;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        if (hasWinampClass(cookies[i]) && found == XCB_WINDOW_NONE)
            found = windows[i];
    }
    return found;
}

QList<xcb_window_t> XcbWindowTree::clientList() const
{
    if (m_netClientList == XCB_ATOM_NONE)
        return {};
    const auto reply = take(
        m_c,
        xcb_get_property(m_c, 0, m_root, m_netClientList, XCB_ATOM_WINDOW, 0, kLongPropertyLength),
        xcb_get_property_reply);
    if (!reply || reply->format != 32)
        return {};
    const auto *ids = static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return QList<xcb_window_t>(ids, ids + count);
}

// The children of all these windows, asked for all at once.
QList<xcb_window_t> XcbWindowTree::children(const QList<xcb_window_t> &windows) const
{
    QList<xcb_query_tree_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (xcb_window_t window : windows)
        cookies.append(xcb_query_tree(m_c, window));
    QList<xcb_window_t> all;
    for (xcb_query_tree_cookie_t cookie : cookies) {
        const auto reply = take(m_c, cookie, xcb_query_tree_reply);
        if (!reply)
            continue;
        const xcb_window_t *ids = xcb_query_tree_children(reply.get());
        all.append(QList<xcb_window_t>(ids, ids + xcb_query_tree_children_length(reply.get())));
    }
    return all;
}

// Without a window manager's client list: the root's children, then the windows inside them,
// a level at a time.
xcb_window_t XcbWindowTree::searchTree() const
{
    QList<xcb_window_t> level = children({m_root});
    for (int depth = 0; depth < kFrameDepth && !level.isEmpty(); ++depth) {
        if (const xcb_window_t found = firstWinamp(level))
            return found;
        if (depth + 1 < kFrameDepth)
            level = children(level);
    }
    return XCB_WINDOW_NONE;
}

xcb_window_t XcbWindowTree::findWinamp(xcb_window_t foundBefore) const
{
    if (!connected())
        return XCB_WINDOW_NONE;
    if (foundBefore != XCB_WINDOW_NONE && hasWinampClass(askClass(foundBefore)))
        return foundBefore;
    // A window manager lists the windows it manages; without one, the window tree is searched.
    const QList<xcb_window_t> clients = clientList();
    return clients.isEmpty() ? searchTree() : firstWinamp(clients);
}

// A title property of any type: UTF8_STRING as UTF-8, anything else as Latin-1.
QString XcbWindowTree::readText(xcb_window_t window, xcb_atom_t property) const
{
    const auto reply = take(m_c,
                            xcb_get_property(m_c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                             kLongPropertyLength),
                            xcb_get_property_reply);
    if (!reply || reply->format != 8 || reply->type == XCB_ATOM_NONE)
        return {};
    const auto *data = static_cast<const char *>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get());
    return reply->type == m_utf8String ? QString::fromUtf8(data, length)
                                       : QString::fromLatin1(data, length);
}

QString XcbWindowTree::readTitle(xcb_window_t window) const
{
    if (window == XCB_WINDOW_NONE || !connected())
        return {};
    if (m_netWmName != XCB_ATOM_NONE) {
        const QString title = readText(window, m_netWmName);
        if (!title.isEmpty())
            return title;
    }
    return readText(window, XCB_ATOM_WM_NAME);
}

} // namespace melvane
