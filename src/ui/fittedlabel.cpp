/*
 * Draws a plain-text label that elides its text, with the elision mode given at construction,
 * whenever the text is wider than the label, and shows the whole text as a tooltip only then. A
 * tooltip set on the label itself takes precedence.
 */
#include "fittedlabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace melvane {

FittedLabel::FittedLabel(const QString &text, QWidget *parent, Qt::TextElideMode elide)
    : QLabel(text, parent)
    , m_elide(elide)
{
    setTextFormat(Qt::PlainText);
}

bool FittedLabel::fits() const
{
    // An exact fit, with the width equal to the room, counts as fitting.
    return fontMetrics().horizontalAdvance(text()) <= contentsRect().width();
}

bool FittedLabel::event(QEvent *event)
{
    // A tooltip set on the label is left to QLabel; returning true keeps QLabel from showing its
    // empty one.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (fits())
            QToolTip::hideText();
        else
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(event);
}

void FittedLabel::paintEvent(QPaintEvent *event)
{
    if (fits()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect room = contentsRect();
    // Elided only for this paint; text() keeps the whole string.
    const QString shown = fontMetrics().elidedText(text(), m_elide, room.width());
    style()->drawItemText(&painter, room, int(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
}

} // namespace melvane
