#include "imagebutton.h"

#include <QMouseEvent>

namespace melvane {

ImageButton::ImageButton(const QString &name, QWidget *parent)
    : QLabel(parent)
{
    setObjectName(name);
    setScaledContents(true);
}

void ImageButton::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void ImageButton::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        Q_EMIT clicked();
}

} // namespace melvane
