/*
 * Lets a picture drag its own top-level window: a press records where the window was taken, a
 * left-button move first asks the window system to move the window and only when it refuses moves
 * the window itself by following the cursor, and a release ends that. A left double click emits
 * doubleClicked.
 */
#include "titlepicture.h"

#include <QMouseEvent>
#include <QWindow>

namespace melvane {

TitlePicture::TitlePicture(const QString &name, QWidget *parent)
    : QLabel(parent)
{
    setObjectName(name);
    setScaledContents(true);
}

void TitlePicture::mousePressEvent(QMouseEvent *event)
{
    m_movingByHand = false;
    // The offset of the cursor from the window frame's top left. A press at (500,300) with the
    // frame at (400,250) stores (100,50).
    m_grab = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
    QLabel::mousePressEvent(event);
}

void TitlePicture::mouseMoveEvent(QMouseEvent *event)
{
    QLabel::mouseMoveEvent(event);
    // buttons() is the whole set held, so left and right together do not drag.
    if (event->buttons() != Qt::LeftButton)
        return;
    if (!m_movingByHand) {
        QWindow *handle = window()->windowHandle();
        // When the window system accepts the move, it moves the window and this handler does not.
        if (handle && handle->startSystemMove())
            return;
        m_movingByHand = true;
    }
    // Keeps the grabbed point under the cursor: a cursor at (520,310) with a grab of (100,50) puts
    // the frame at (420,260).
    window()->move(event->globalPosition().toPoint() - m_grab);
}

void TitlePicture::mouseReleaseEvent(QMouseEvent *event)
{
    m_movingByHand = false;
    QLabel::mouseReleaseEvent(event);
}

void TitlePicture::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLabel::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
}

} // namespace melvane
