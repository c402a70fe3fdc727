/*
 * Checks placeOnScreens, which brings a window that lies off the given screens back onto them
 * without changing its size. The test runs it over a table of screen layouts, window rectangles
 * and expected rectangles.
 */
#include "ui/screenplacement.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace melvane;

// Lets gtest print a failing rectangle as "x,y wxh".
static void PrintTo(const QRect &rect, std::ostream *out)
{
    *out << rect.x() << ',' << rect.y() << ' ' << rect.width() << 'x' << rect.height();
}

namespace {

TEST(ScreenPlacement, AWindowOffEveryScreenComesBackKeepingItsSize)
{
    const QRect left(0, 0, 1280, 1024);
    const QRect right(1280, 0, 1920, 1080);
    // A task bar of 40 pixels along the bottom.
    const QRect withBar(0, 0, 1280, 984);
    struct Case {
        const char *name;
        QList<QRect> screens;
        QRect window;
        QRect placed;
    };
    // The far edge is pulled onto the screen: far right gives 1280 - 329 = 951, beyond the second
    // screen 1280 + 1920 - 400 = 2800, and under the bar 984 - 200 = 784. A window at 1270 moves
    // to 980, while one at 1200 shows enough to stay. With no screens the window is left as it is.
    const Case cases[] = {
        {"on the screen", {left}, {100, 100, 300, 200}, {100, 100, 300, 200}},
        {"far up and left", {left}, {-11307, -11307, 329, 97}, {0, 0, 329, 97}},
        {"far right", {left}, {50000, 300, 329, 97}, {951, 300, 329, 97}},
        {"far down", {left}, {200, 90000, 329, 97}, {200, 927, 329, 97}},
        {"beyond the second screen", {left, right}, {9000, 500, 400, 300}, {2800, 500, 400, 300}},
        {"on the second screen", {left, right}, {1500, 100, 400, 300}, {1500, 100, 400, 300}},
        {"across both screens", {left, right}, {1200, 100, 400, 300}, {1200, 100, 400, 300}},
        {"under the task bar", {withBar}, {200, 1000, 300, 200}, {200, 784, 300, 200}},
        {"its top above the screen", {left}, {100, -10, 300, 200}, {100, 0, 300, 200}},
        {"a corner showing", {left}, {1270, 500, 300, 200}, {980, 500, 300, 200}},
        {"enough of its top showing", {left}, {1200, 500, 300, 200}, {1200, 500, 300, 200}},
        {"larger than the screen", {left}, {-5000, -5000, 2000, 1500}, {0, 0, 2000, 1500}},
        {"no screens", {}, {-11307, -11307, 329, 97}, {-11307, -11307, 329, 97}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(placeOnScreens(c.screens, c.window), c.placed);
    }
}

} // namespace
