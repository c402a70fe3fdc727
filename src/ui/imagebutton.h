#pragma once

#include <QAbstractButton>
#include <QKeySequence>
#include <QPixmap>

namespace melvane {

// A button drawn as one of the design's pictures, filling its rectangle. To the mouse it is the
// picture it always was; to the keyboard a button that Tab reaches (a click does not take the
// focus from where the person types), pressed by Space or Enter and marked while it has the
// keyboard's focus; to a screen reader a push button with a name and a Press action.
class ImageButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit ImageButton(const QString &name, QWidget *parent = nullptr);

    void setPixmap(const QPixmap &pixmap);
    QPixmap pixmap() const { return m_pixmap; }

    // What a screen reader calls it, what its tooltip says and the key that does what it does,
    // told at the end of the tooltip: "Save the lyrics (Ctrl+S)".
    void describe(const QString &name, const QString &tip, const QKeySequence &key = {});

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QPixmap m_pixmap;
    QPixmap m_scaled;             // the picture at the button's size, made when the size changes
    bool m_keyboardFocus = false; // the focus came by Tab or a key: show the mark
};

// A tooltip with its key: "tip (key)", the key as this desktop writes it.
QString tipWithKey(const QString &tip, const QKeySequence &key);

} // namespace melvane
