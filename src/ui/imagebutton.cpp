/*
 * Paints a picture scaled to the button, greyed by the style when disabled, with a dotted mark
 * only while keyboard focus is there. The scaled copy is cached until the size or the picture
 * changes. Enter and Return click it, and Space is left to QAbstractButton. Focus reasons decide
 * whether the mark shows.
 */
#include "imagebutton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace melvane {

QString tipWithKey(const QString &tip, const QKeySequence &key)
{
    if (key.isEmpty())
        return tip;
    return tip + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + QLatin1Char(')');
}

ImageButton::ImageButton(const QString &name, QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(name);
    // Tab only: a mouse click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

void ImageButton::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    // Clearing the cache makes the next paint rescale the new picture.
    m_scaled = QPixmap();
    update();
}

void ImageButton::describe(const QString &name, const QString &tip, const QKeySequence &key)
{
    setAccessibleName(name);
    setToolTip(tipWithKey(tip, key));
}

QSize ImageButton::sizeHint() const
{
    return m_pixmap.isNull() ? QSize(16, 16) : m_pixmap.deviceIndependentSize().toSize();
}

void ImageButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_pixmap.isNull()) {
        // Scaled smoothly to the button, as a picture control stretches its picture.
        const QSize size = this->size() * devicePixelRatio();
        if (m_scaled.size() != size) {
            m_scaled = m_pixmap.size() == size
                           ? m_pixmap
                           : QPixmap::fromImage(m_pixmap.toImage().scaled(
                                 size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            m_scaled.setDevicePixelRatio(devicePixelRatio());
        }
        QPixmap shown = m_scaled;
        if (!isEnabled()) {
            QStyleOption option;
            option.initFrom(this);
            shown = style()->generatedIconPixmap(QIcon::Disabled, m_scaled, &option);
        }
        painter.drawPixmap(0, 0, shown);
    }
    if (m_keyboardFocus && hasFocus()) {
        // Dotted black on white shows on the light pictures and on the dark title alike.
        const QRect mark = rect().adjusted(0, 0, -1, -1);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(mark);
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawRect(mark);
    }
}

void ImageButton::keyPressEvent(QKeyEvent *event)
{
    // Only without modifiers, so Ctrl+Enter and the like still reach the base class and parents.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ImageButton::focusInEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    // The window coming back, or a menu closing, keeps the mark as it was.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        m_keyboardFocus = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                          reason == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
}

void ImageButton::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    // Repaints so the focus mark is taken away.
    update();
}

} // namespace melvane
