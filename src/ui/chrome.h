#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

namespace melvane {

// The edges of a window's sizing frame under pos; none inside the frame.
Qt::Edges frameEdgesAt(QPoint pos, QSize size, int frame);
Qt::CursorShape cursorForEdges(Qt::Edges edges);

// start with the given edges dragged by delta, no smaller than minimum; the opposite edges stay.
QRect resizedGeometry(const QRect &start, Qt::Edges edges, QPoint delta, QSize minimum);

} // namespace melvane
