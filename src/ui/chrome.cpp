/*
 * Geometry helpers for windows that size themselves: which frame edges lie under a point, the
 * cursor for those edges, and the rectangle after dragging them.
 */
#include "chrome.h"

#include <algorithm>

namespace melvane {

Qt::Edges frameEdgesAt(QPoint pos, QSize size, int frame)
{
    Qt::Edges edges;
    // With size 200×100 and frame 8, the point (3, 95) gives Left and Bottom.
    if (pos.x() < frame)
        edges |= Qt::LeftEdge;
    if (pos.x() >= size.width() - frame)
        edges |= Qt::RightEdge;
    if (pos.y() < frame)
        edges |= Qt::TopEdge;
    if (pos.y() >= size.height() - frame)
        edges |= Qt::BottomEdge;
    return edges;
}

Qt::CursorShape cursorForEdges(Qt::Edges edges)
{
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        // The top-left and bottom-right corners share the falling diagonal; the other two corners
        // take the rising one.
        const bool falling = (edges.testFlag(Qt::LeftEdge) && edges.testFlag(Qt::TopEdge)) ||
                             (edges.testFlag(Qt::RightEdge) && edges.testFlag(Qt::BottomEdge));
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    if (horizontal)
        return Qt::SizeHorCursor;
    if (vertical)
        return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}

QRect resizedGeometry(const QRect &start, Qt::Edges edges, QPoint delta, QSize minimum)
{
    QRect rect = start;
    // The left edge may not pass right − minimum + 1. With right 199, minimum width 160 and a drag
    // of +100 from 0, left stops at 40, a width of 160.
    if (edges & Qt::LeftEdge)
        rect.setLeft(std::min(start.left() + delta.x(), start.right() - minimum.width() + 1));
    if (edges & Qt::RightEdge)
        rect.setRight(std::max(start.right() + delta.x(), start.left() + minimum.width() - 1));
    if (edges & Qt::TopEdge)
        rect.setTop(std::min(start.top() + delta.y(), start.bottom() - minimum.height() + 1));
    if (edges & Qt::BottomEdge)
        rect.setBottom(std::max(start.bottom() + delta.y(), start.top() + minimum.height() - 1));
    return rect;
}

} // namespace melvane
