#pragma once

#include <QList>
#include <QRect>

class QWidget;

namespace melvane {

// The strip along a window's top edge that a user grabs to move it: it counts as reachable
// while this much of it is on a screen.
inline constexpr int kGripPixels = 24;

// Where a window is to stand: where it is when its top strip (kGripPixels high, at least
// kGripPixels of its width) lies on one of the screens' available areas; else moved, its size
// kept, onto the nearest of them, as far as its size lets it. No screens: where it is.
QRect placeOnScreens(const QList<QRect> &screens, const QRect &window);

// Moves a top-level window by placeOnScreens with the screens there are now.
void keepOnScreen(QWidget &window);

} // namespace melvane
