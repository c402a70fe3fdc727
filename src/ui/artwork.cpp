#include "artwork.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

namespace melvane::artwork {

namespace {

constexpr int kHandSize = 32;

qreal devicePixelRatio()
{
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

// A pixmap of size logical pixels with a device pixel for every screen pixel, so that the
// artwork stays sharp at any scale.
QPixmap blankPixmap(QSize size, qreal ratio)
{
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QPixmap picture(const QString &name, QSize size)
{
    return picture(name, size, devicePixelRatio());
}

QPixmap picture(const QString &name, QSize size, qreal ratio)
{
    QPixmap pixmap = blankPixmap(size, ratio);
    QSvgRenderer renderer(QStringLiteral(":/artwork/%1.svg").arg(name));
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        // In logical pixels: the painter's viewport counts device pixels.
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return pixmap;
}

QPixmap titleBar(QSize size, bool named)
{
    QPixmap pixmap = picture(QStringLiteral("title"), size);
    if (named) {
        QSvgRenderer name(QStringLiteral(":/artwork/titlename.svg"));
        QPainter painter(&pixmap);
        const QSizeF nameSize = QSizeF(name.defaultSize()).scaled(size, Qt::KeepAspectRatio);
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
