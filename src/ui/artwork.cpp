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

QPixmap titleBar(QSize size, bool named)
{
    QPixmap pixmap = picture(QStringLiteral("title"), size);
    if (named) {
        QSvgRenderer name(QStringLiteral(":/artwork/titlename.svg"));
        QPainter painter(&pixmap);
        const QSize nameSize = name.defaultSize().scaled(size, Qt::KeepAspectRatio);
        name.render(&painter, QRectF(QPointF(0, 0), nameSize));
    }
    return pixmap;
}

QIcon programIcon()
{
    QIcon icon;
    for (const int side : {16, 22, 32, 48, 64, 128})
        icon.addPixmap(picture(QStringLiteral("icon"), QSize(side, side)));
    return icon;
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
