#pragma once

#include <QLabel>

namespace melvane {

// A window's title picture: it drags its window, and a double click on it may maximise the
// window. It is no button: Tab passes it by, and a screen reader reads it as a picture named
// after the window.
class TitlePicture final : public QLabel {
    Q_OBJECT
public:
    explicit TitlePicture(const QString &name, QWidget *parent = nullptr);

Q_SIGNALS:
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool m_movingByHand = false; // the window system cannot move it: the picture does
    QPoint m_grab;               // where the window was taken, from its top left corner
};

} // namespace melvane
