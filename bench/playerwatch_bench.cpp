// What one tick of the player watch costs: the window lookup, the title read and the parse.
#include "platform/xcbwindowtitles.h"
#include "player/playerwatch.h"
#include "player/x11window.h"
#include "search/searchengine.h"
#include "support/scriptedprompts.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <cstdlib>

using namespace melvane;
using namespace melvane::test;

namespace {

// Other programs' windows, all made on one connection.
class Crowd final {
public:
    // On a connection error no windows are made, but the destructor still disconnects.
    explicit Crowd(int count)
        : m_c(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_c))
            return;
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        for (int i = 0; i < count; ++i) {
            const xcb_window_t window = xcb_generate_id(m_c);
            // Each window is 50 by 20 and offset by i.
            xcb_create_window(m_c, XCB_COPY_FROM_PARENT, window, screen->root, i, i, 50, 20, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
            // Twelve bytes hold two NUL-ended strings, the instance and the class name, which
            // differ from the player's.
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                                XCB_ATOM_STRING, 8, 12, "other\0Other\0");
            xcb_map_window(m_c, window);
        }
        // A request with a reply flushes the creations and waits until the server has handled
        // them, so the windows exist before timing. The reply itself is freed unread.
        std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    }
    // Closing the connection makes the X server destroy every window made on it.
    ~Crowd() { xcb_disconnect(m_c); }

private:
    xcb_connection_t *m_c;
};

void watchTicks(benchmark::State &state, bool playerPresent, int otherWindows)
{
    // The crowd and the player window exist for every iteration, and both are made before the
    // title source connects.
    const Crowd others(otherWindows);
    std::unique_ptr<X11Window> player;
    if (playerPresent) {
        player = std::make_unique<X11Window>();
        player->setTitle(QStringLiteral("12. Some Band - Hello - Winamp"));
    }
    XcbWindowTitles titles;
    if (!titles.connected()) {
        state.SkipWithError("no X server on DISPLAY");
        return;
    }
    PlayerWatch watch;
    watch.setTitleSource(&titles);
    for (auto _ : state)
        benchmark::DoNotOptimize(watch.playerWatch(false));
    state.SetLabel(watch.state().winampSong.toStdString());
}

void BM_WatchTickPlayerPresent(benchmark::State &state)
{
    watchTicks(state, true, int(state.range(0)));
}
// Running with 0 and 200 other windows shows how a tick grows with the windows it must search.
BENCHMARK(BM_WatchTickPlayerPresent)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_WatchTickNoPlayer(benchmark::State &state)
{
    watchTicks(state, false, int(state.range(0)));
}
BENCHMARK(BM_WatchTickNoPlayer)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_ParseTitle(benchmark::State &state)
{
    const QString title = QStringLiteral("1234. Some Band - A Rather Long Song Title - Winamp");
    for (auto _ : state)
        benchmark::DoNotOptimize(parseWinampTitle(title));
}
BENCHMARK(BM_ParseTitle);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
