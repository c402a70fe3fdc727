#include "imagebutton.h"

#include <QMouseEvent>
#include <QWindow>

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
    m_movingByHand = false;
    m_grab = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
    QLabel::mousePressEvent(event);
}

void ImageButton::mouseMoveEvent(QMouseEvent *event)
{
    QLabel::mouseMoveEvent(event);
    if (!m_dragsWindow || event->buttons() != Qt::LeftButton)
        return;
    m_pressed = false; // a drag is no click
    if (!m_movingByHand) {
        QWindow *handle = window()->windowHandle();
        if (handle && handle->startSystemMove())
            return;
        m_movingByHand = true;
    }
    window()->move(event->globalPosition().toPoint() - m_grab);
}

void ImageButton::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    m_movingByHand = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        Q_EMIT clicked();
}

void ImageButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLabel::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
}

} // namespace melvane
