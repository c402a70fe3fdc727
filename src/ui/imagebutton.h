#pragma once

#include <QLabel>

namespace melvane {

// A picture that acts on a click, like the image controls of the program's windows. A title
// picture also drags its window.
class ImageButton final : public QLabel {
    Q_OBJECT
public:
    explicit ImageButton(const QString &name, QWidget *parent = nullptr);

    // Moving the mouse over it with the left button down moves the window.
    void setDragsWindow(bool drags) { m_dragsWindow = drags; }

Q_SIGNALS:
    void clicked();
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
    bool m_dragsWindow = false;
    bool m_movingByHand = false; // the window system cannot move it: the picture does
    QPoint m_grab;               // where the window was taken, from its top left corner
};

} // namespace melvane
