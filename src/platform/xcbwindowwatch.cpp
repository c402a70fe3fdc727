#include "xcbwindowwatch.h"

#include "platform/xcbwindowtree.h"

#include <QSocketNotifier>

#include <cstdlib>

namespace melvane {

namespace {

// Dropping the top bit: events sent by another client (SendEvent) are read the same way.
constexpr uint8_t kEventTypeMask = 0x7f;

void selectEvents(xcb_connection_t *c, xcb_window_t window, uint32_t mask)
{
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
}

} // namespace

XcbWindowWatch::XcbWindowWatch(const QByteArray &displayName, QObject *parent)
    : QObject(parent)
    , m_x(std::make_unique<XcbWindowTree>(displayName))
{
    if (!m_x->connected())
        return;
    // The root's own properties (the client list) and its children: a window manager that
    // starts or ends while the program runs changes which of the two tells.
    selectEvents(m_x->connection(), m_x->root(),
                 XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_x->connection()),
                                     QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &XcbWindowWatch::readEvents);
    // Selected before the first look: a window that comes between the two is not missed.
    follow(m_x->findWinamp(XCB_WINDOW_NONE));
    xcb_flush(m_x->connection());
    // The look read the socket; events it queued would wait for the next one otherwise.
    readEvents();
}

XcbWindowWatch::~XcbWindowWatch()
{
    // Before the connection closes the socket it listens to.
    delete m_notifier;
}

bool XcbWindowWatch::connected() const
{
    return m_x->connected();
}

void XcbWindowWatch::readEvents()
{
    xcb_connection_t *c = m_x->connection();
    // A look asks the server and may queue further events while it waits for the answer; they
    // are read here too, as the socket will not say they are there.
    for (;;) {
        bool look = false;
        bool retitled = false;
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            switch (event->response_type & kEventTypeMask) {
            case XCB_PROPERTY_NOTIFY: {
                const auto *change = reinterpret_cast<xcb_property_notify_event_t *>(event);
                if (change->window == m_x->root())
                    look = look || change->atom == m_x->netClientList();
                else if (change->window == m_player && change->atom == XCB_ATOM_WM_CLASS)
                    look = true;
                else if (change->window == m_player)
                    retitled = retitled || change->atom == XCB_ATOM_WM_NAME ||
                               change->atom == m_x->netWmName();
                break;
            }
            case XCB_CREATE_NOTIFY:
            case XCB_DESTROY_NOTIFY:
            case XCB_MAP_NOTIFY:
            case XCB_UNMAP_NOTIFY:
            case XCB_REPARENT_NOTIFY:
                look = true;
                break;
            default:
                // Errors (a window gone before it was asked about) and the rest: nothing to do.
                break;
            }
            std::free(event);
        }
        if (xcb_connection_has_error(c)) {
            lost();
            return;
        }
        if (!look && !retitled)
            return;
        const WindowHandle before = m_player;
        if (look)
            lookAgain();
        if (retitled && m_player == before && m_player != 0)
            Q_EMIT playerTitleChanged();
    }
}

void XcbWindowWatch::lookAgain()
{
    const WindowHandle found = m_x->findWinamp(m_player);
    if (found == m_player)
        return;
    follow(found);
    xcb_flush(m_x->connection());
    Q_EMIT playerWindowChanged();
}

// The player window's own events: its end, its reparenting, its title and class.
void XcbWindowWatch::follow(WindowHandle window)
{
    if (m_player != 0)
        selectEvents(m_x->connection(), m_player, XCB_EVENT_MASK_NO_EVENT);
    m_player = window;
    if (m_player != 0)
        selectEvents(m_x->connection(), m_player,
                     XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE);
}

// The display has gone: there is no player window any more, and nothing left to wait for.
void XcbWindowWatch::lost()
{
    m_notifier->setEnabled(false);
    if (m_player == 0)
        return;
    m_player = 0;
    Q_EMIT playerWindowChanged();
}

} // namespace melvane

// Compiled here rather than with every other class's meta-object: what does not watch windows
// is linked without xcb (the command line's search starts without loading it).
#include "moc_xcbwindowwatch.cpp"
