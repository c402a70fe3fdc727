#include "platform/xcbwindowtitles.h"
#include "platform/xcbwindowwatch.h"
#include "x11window.h"

#include <QAbstractEventDispatcher>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

using namespace melvane;
using namespace melvane::test;

namespace {

constexpr int kWaitMs = 5000;

// The root window's properties, read on a connection of the test's own.
class RootProperties final {
public:
    RootProperties()
        : m_c(xcb_connect(nullptr, nullptr))
    {
        if (!xcb_connection_has_error(m_c))
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
    }
    ~RootProperties() { xcb_disconnect(m_c); }

    bool has(const char *name) const
    {
        auto *reply = xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, m_root, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1),
            nullptr);
        const bool there = reply && reply->type != XCB_ATOM_NONE;
        std::free(reply);
        return there;
    }

    // The windows a window manager lists as managed.
    int clients() const
    {
        auto *reply = xcb_get_property_reply(
            m_c,
            xcb_get_property(m_c, 0, m_root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 1024),
            nullptr);
        const int count = reply ? xcb_get_property_value_length(reply) / 4 : 0;
        std::free(reply);
        return count;
    }

    // A window manager that is killed leaves its root properties behind; the next test must
    // find the display as it was.
    void remove(const char *name) const
    {
        xcb_delete_property(m_c, m_root, atom(name));
        std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    }

private:
    xcb_atom_t atom(const char *name) const
    {
        auto *reply = xcb_intern_atom_reply(
            m_c, xcb_intern_atom(m_c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    }

    xcb_connection_t *m_c;
    xcb_window_t m_root = XCB_WINDOW_NONE;
};

// What the watch costs while nothing happens: no timer of its own, only its socket.
bool hasNoTimer(XcbWindowWatch &watch)
{
    return QAbstractEventDispatcher::instance()->registeredTimers(&watch).isEmpty();
}

TEST(XcbWindowWatch, LearnsOfThePlayerWindowFromTheRootsChildren)
{
    XcbWindowWatch watch;
    ASSERT_TRUE(watch.connected()) << "the x11 tests need an X server on DISPLAY";
    ASSERT_FALSE(RootProperties().has("_NET_CLIENT_LIST")) << "a window manager is running";
    EXPECT_FALSE(watch.hasPlayerWindow());
    EXPECT_EQ(watch.playerWindow(), 0u);
    EXPECT_TRUE(hasNoTimer(watch));
    QSignalSpy changed(&watch, &XcbWindowWatch::playerWindowChanged);
    QSignalSpy retitled(&watch, &XcbWindowWatch::playerTitleChanged);

    // The events come in order: by the time the player is seen, the other window was looked at
    // and said nothing.
    X11Window other(QByteArray("xterm\0XTerm\0", 12));
    other.setTitle(QStringLiteral("1. Not - This - Winamp"));
    X11Window player;
    ASSERT_TRUE(player.ok());
    ASSERT_TRUE(changed.wait(kWaitMs));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_TRUE(watch.hasPlayerWindow());
    EXPECT_EQ(watch.playerWindow(), player.id());
    EXPECT_EQ(XcbWindowTitles().findWinampWindow(), watch.playerWindow())
        << "the window the tick reads";

    player.setTitle(QStringLiteral("4. Some Band - Hello - Winamp"));
    ASSERT_TRUE(retitled.wait(kWaitMs));
    EXPECT_EQ(XcbWindowTitles().readWindowTitle(watch.playerWindow()),
              QStringLiteral("4. Some Band - Hello - Winamp"));

    // Put into a frame, it is still the player; the title after it shows the move was read.
    player.reparentIntoFrame();
    retitled.clear();
    player.setTitle(QStringLiteral("5. Other Band - Next - Winamp"), false, true);
    ASSERT_TRUE(retitled.wait(kWaitMs)) << "WM_NAME alone";
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(watch.playerWindow(), player.id());

    player.destroy();
    ASSERT_TRUE(changed.wait(kWaitMs));
    EXPECT_FALSE(watch.hasPlayerWindow());
    EXPECT_EQ(watch.playerWindow(), 0u);

    // Another player takes the place of one that went.
    X11Window first;
    ASSERT_TRUE(changed.wait(kWaitMs));
    X11Window second(QByteArray("Winamp v1.x\0other\0", 18));
    first.destroy();
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.playerWindow() == second.id(); }, kWaitMs));
    EXPECT_EQ(changed.size(), 4);
    EXPECT_TRUE(hasNoTimer(watch));
}

TEST(XcbWindowWatch, FollowsTheWindowManagersClientList)
{
    RootProperties root;
    QProcess openbox;
    openbox.start(QStringLiteral("openbox"), {});
    ASSERT_TRUE(openbox.waitForStarted()) << "the test needs openbox";
    const auto stop = qScopeGuard([&] {
        openbox.terminate();
        if (!openbox.waitForFinished(kWaitMs)) {
            openbox.kill();
            openbox.waitForFinished();
        }
        root.remove("_NET_CLIENT_LIST");
        root.remove("_NET_CLIENT_LIST_STACKING");
        root.remove("_NET_SUPPORTING_WM_CHECK");
    });
    // Once the window manager lists a window, the lookup goes by its list alone: the player is
    // found only when it is listed too.
    X11Window other(QByteArray("xterm\0XTerm\0", 12));
    ASSERT_TRUE(QTest::qWaitFor([&root] { return root.clients() > 0; }, 10000))
        << "openbox did not start managing windows";

    XcbWindowWatch watch;
    EXPECT_FALSE(watch.hasPlayerWindow());
    QSignalSpy changed(&watch, &XcbWindowWatch::playerWindowChanged);
    QSignalSpy retitled(&watch, &XcbWindowWatch::playerTitleChanged);

    auto player = std::make_unique<X11Window>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.playerWindow() == player->id(); }, kWaitMs));
    EXPECT_EQ(XcbWindowTitles().findWinampWindow(), player->id()) << "the window the tick reads";

    player->setTitle(QStringLiteral("4. Some Band - Hello - Winamp"));
    ASSERT_TRUE(retitled.wait(kWaitMs));

    changed.clear();
    player.reset();
    ASSERT_TRUE(changed.wait(kWaitMs));
    EXPECT_FALSE(watch.hasPlayerWindow());
    EXPECT_TRUE(hasNoTimer(watch));
}

TEST(XcbWindowWatch, WithoutADisplayThereIsNoPlayerWindow)
{
    XcbWindowWatch watch(":97");
    EXPECT_FALSE(watch.connected());
    EXPECT_FALSE(watch.hasPlayerWindow());
    EXPECT_TRUE(hasNoTimer(watch));
}

} // namespace
