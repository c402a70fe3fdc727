#pragma once

#include <QCursor>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QString>

namespace melvane::artwork {

inline constexpr QPoint kHandHotSpot{12, 1};

// A picture of the program's artwork drawn at the given size in pixels.
QPixmap picture(const QString &name, QSize size);

// The 32×32 pointing hand with its hot spot at (12, 1).
QPixmap handPicture();
QCursor handCursor();

} // namespace melvane::artwork
