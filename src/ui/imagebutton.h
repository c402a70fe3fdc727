#pragma once

#include <QLabel>

namespace melvane {

// A picture that acts on a click, like the image controls of the program's windows.
class ImageButton final : public QLabel {
    Q_OBJECT
public:
    explicit ImageButton(const QString &name, QWidget *parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};

} // namespace melvane
