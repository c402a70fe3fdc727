#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QString>

namespace melvane::artwork {

inline constexpr QPoint kHandHotSpot{12, 1};

// A picture of the program's artwork drawn at the given size in pixels, with as many device
// pixels as the screens have (ratio: the application's device pixel ratio unless given).
QPixmap picture(const QString &name, QSize size);
QPixmap picture(const QString &name, QSize size, qreal ratio);

// A title bar of the given size: the strip, with the program's name at its left when named.
QPixmap titleBar(QSize size, bool named);

// The program's icon, for windows and the tray.
QIcon programIcon();

// The 32×32 pointing hand with its hot spot at (12, 1).
QPixmap handPicture();
QCursor handCursor();

} // namespace melvane::artwork
