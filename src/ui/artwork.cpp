#include "artwork.h"

#include <QPainter>
#include <QSvgRenderer>

namespace melvane::artwork {

namespace {

constexpr int kHandSize = 32;

} // namespace

QPixmap picture(const QString &name, QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/artwork/%1.svg").arg(name));
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        renderer.render(&painter);
    }
    return pixmap;
}

QPixmap handPicture()
{
    return picture(QStringLiteral("hand"), QSize(kHandSize, kHandSize));
}

QCursor handCursor()
{
    return QCursor(handPicture(), kHandHotSpot.x(), kHandHotSpot.y());
}

} // namespace melvane::artwork
