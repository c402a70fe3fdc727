/*
 * Works out where a window's frame should stand so that its top strip can still be grabbed, and
 * moves it there. placeOnScreens keeps the frame where it is if the strip is reachable on any
 * screen. Otherwise it picks the screen nearest to the frame and slides the frame into it, keeping
 * its size. keepOnScreen passes in the available geometry of every current screen and moves the
 * window only when the result differs.
 */
#include "screenplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace melvane {

namespace {

// The strip must be on the screen for its whole height, and for kGripPixels of its width (all of
// it when narrower). Example: a 300 wide frame at x -270, on a screen starting at 0, has 30 pixels
// of strip on screen; 30 >= 24, so it is reachable.
bool reachableOn(const QRect &screen, const QRect &window)
{
    const QRect strip(window.left(), window.top(), window.width(),
                      std::min(kGripPixels, window.height()));
    const QRect onScreen = screen.intersected(strip);
    return onScreen.height() == strip.height() &&
           onScreen.width() >= std::min(kGripPixels, window.width());
}

// How far apart two rectangles are: 0 when they touch or overlap.
qint64 squaredDistance(const QRect &a, const QRect &b)
{
    // qint64 keeps the differences and their squares from overflowing int.
    const qint64 dx =
        std::max<qint64>({0, qint64(b.left()) - a.right(), qint64(a.left()) - b.right()});
    const qint64 dy =
        std::max<qint64>({0, qint64(b.top()) - a.bottom(), qint64(a.top()) - b.bottom()});
    return dx * dx + dy * dy;
}

int clampedStart(int start, int length, int areaStart, int areaLength)
{
    // A window larger than the area keeps its top left corner on it.
    const int last = areaStart + std::max(0, areaLength - length);
    return std::clamp(start, areaStart, last);
}

} // namespace

QRect placeOnScreens(const QList<QRect> &screens, const QRect &window)
{
    if (screens.isEmpty())
        return window;
    for (const QRect &screen : screens) {
        if (reachableOn(screen, window))
            return window;
    }
    // The strict < below keeps the first of equally near screens.
    const QRect *nearest = &screens.first();
    qint64 nearestDistance = std::numeric_limits<qint64>::max();
    for (const QRect &screen : screens) {
        const qint64 distance = squaredDistance(screen, window);
        if (distance < nearestDistance) {
            nearest = &screen;
            nearestDistance = distance;
        }
    }
    QRect placed = window;
    placed.moveTo(clampedStart(window.left(), window.width(), nearest->left(), nearest->width()),
                  clampedStart(window.top(), window.height(), nearest->top(), nearest->height()));
    return placed;
}

void keepOnScreen(QWidget &window)
{
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    // Frame geometry, so the strip includes the title bar, matching the coordinates that move
    // uses.
    const QRect frame = window.frameGeometry();
    const QRect placed = placeOnScreens(screens, frame);
    if (placed != frame)
        window.move(placed.topLeft());
}

} // namespace melvane
