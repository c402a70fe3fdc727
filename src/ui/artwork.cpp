/*
 * Renders the program's SVG artwork from resources into pixmaps sized in logical pixels at the
 * device pixel ratio. Before rendering, picture passes the file through translatedSvg, which swaps
 * each text element's word for its translation in the Artwork context and shrinks a centred word
 * that grew too wide. When nothing changes, the file itself is loaded. titleBar, programIcon and
 * the hand picture and cursor are all built on picture.
 */
#include "artwork.h"

#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

namespace melvane::artwork {

namespace {

constexpr int kHandSize = 32;

qreal devicePixelRatio()
{
    // Without a QGuiApplication the ratio falls back to 1.
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

// A pixmap of size logical pixels with a device pixel for every screen pixel, so that the
// artwork stays sharp at any scale.
QPixmap blankPixmap(QSize size, qreal ratio)
{
    // At ratio 1.5 a 32×32 picture gets 48×48 device pixels; setting the ratio lets painting stay
    // in logical pixels.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The words the pictures carry, which a translation may give in another language.
constexpr const char *kContext = "Artwork";
// This list is never read; it exists so that translation tools find these words in the Artwork
// context.
[[maybe_unused]] constexpr const char *kWords[] = {
    QT_TRANSLATE_NOOP("Artwork", "Close"),
    QT_TRANSLATE_NOOP("Artwork", "Player song"),
    QT_TRANSLATE_NOOP("Artwork", "Lyrics"),
    QT_TRANSLATE_NOOP("Artwork", "Print"),
    QT_TRANSLATE_NOOP("Artwork", "Save"),
    QT_TRANSLATE_NOOP("Artwork", "Settings"),
    QT_TRANSLATE_NOOP("Artwork", "Stop"),
    QT_TRANSLATE_NOOP("Artwork", "Find the CDs"),
    QT_TRANSLATE_NOOP("Artwork", "Web"),
    QT_TRANSLATE_NOOP("Artwork", "Search"),
    QT_TRANSLATE_NOOP("Artwork", "Busy"),
    QT_TRANSLATE_NOOP("Artwork", "the lyrics of every song you play"),
};

// The picture's SVG with its words in the person's language; empty when they read as drawn, and
// the picture is rendered from its file as it always was. A word centred on its place that has
// grown is drawn smaller, so that it stays within the picture.
QByteArray translatedSvg(const QString &file)
{
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly))
        return {};
    QString svg = QString::fromUtf8(source.readAll());
    static const QRegularExpression width(QStringLiteral("<svg[^>]* width=\"([0-9.]+)\""));
    // Only text elements that hold plain text with no nested tags match; everything else is copied
    // unchanged between matches.
    static const QRegularExpression text(QStringLiteral("<text([^>]*)>([^<]+)</text>"));
    static const QRegularExpression x(QStringLiteral(" x=\"([0-9.]+)\""));
    static const QRegularExpression fontSize(QStringLiteral(" font-size=\"([0-9.]+)\""));
    // A file without an svg width gives 0 here, which makes room negative and skips shrinking.
    const double pictureWidth = width.match(svg).captured(1).toDouble();
    bool changed = false;
    QString out;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = text.globalMatch(svg); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString word = match.captured(2);
        const QString shown = QCoreApplication::translate(kContext, word.toUtf8().constData());
        out += svg.mid(from, match.capturedStart() - from);
        from = match.capturedEnd();
        if (shown == word) {
            out += match.captured(0);
            continue;
        }
        changed = true;
        QString attributes = match.captured(1);
        const QRegularExpressionMatch size = fontSize.match(attributes);
        if (attributes.contains(QLatin1String("text-anchor=\"middle\"")) && size.hasMatch()) {
            // room is twice the distance from the word's x to the right edge, less 12; width 100
            // and x 40 give 108.
            const double room =
                2 * (pictureWidth - x.match(attributes).captured(1).toDouble()) - 12;
            QFont font(QStringLiteral("Verdana"));
            // Measuring at 16 times the size and dividing back keeps the integer pixel size from
            // rounding the width coarsely; font-size 11 is measured at 176 px.
            font.setPixelSize(qRound(size.captured(1).toDouble() * 16));
            const double wide = QFontMetricsF(font).horizontalAdvance(shown) / 16;
            if (wide > room && room > 0) {
                // The size scales by room over width, so size 11, width 100 and room 80 give 8.80.
                const double smaller = size.captured(1).toDouble() * room / wide;
                attributes.replace(size.capturedStart(), size.capturedLength(),
                                   QStringLiteral(" font-size=\"%1\"").arg(smaller, 0, 'f', 2));
            }
        }
        // The translation is HTML-escaped so that characters such as < or & keep the SVG well
        // formed.
        out += QStringLiteral("<text%1>%2</text>").arg(attributes, shown.toHtmlEscaped());
    }
    // Empty means untranslated, and picture then loads the file directly.
    if (!changed)
        return {};
    out += svg.mid(from);
    return out.toUtf8();
}

} // namespace

QPixmap picture(const QString &name, QSize size)
{
    return picture(name, size, devicePixelRatio());
}

QPixmap picture(const QString &name, QSize size, qreal ratio)
{
    QPixmap pixmap = blankPixmap(size, ratio);
    const QString file = QStringLiteral(":/artwork/%1.svg").arg(name);
    const QByteArray translated = translatedSvg(file);
    QSvgRenderer renderer;
    if (translated.isEmpty())
        renderer.load(file);
    else
        renderer.load(translated);
    // An SVG that fails to load leaves the pixmap transparent.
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
        // The name keeps its proportions within size; a 200×50 name on a 400×30 bar is drawn
        // 120×30 at the top left.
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
