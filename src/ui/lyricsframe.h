#pragma once

#include <QKeySequence>
#include <QObject>
#include <QPoint>
#include <QRect>

class QLabel;
class QWidget;

namespace melvane {

class ImageButton;
class TitlePicture;
struct LyricsLayout;

// The lyrics window's frame and title bar: the background, the sizing frame's edges and corners,
// the title strip and picture that drag the window and maximise it on a double click, and the
// close and maximise pictures. The frame sizes the window by hand where the window system does
// not. It lives on the window it is made for, and is made before the window's body so that the
// body lies above it.
class LyricsFrame final : public QObject {
    Q_OBJECT
public:
    explicit LyricsFrame(QWidget &window);

    // The maximise picture's key, which the window hears.
    static constexpr QKeyCombination kMaximiseKey{Qt::Key_F11};

    // Puts every picture where the layout says.
    void place(const LyricsLayout &layout);
    // Maximised or minimised windows become normal, a normal one maximised.
    void toggleMaximised();

Q_SIGNALS:
    // Image15, the close picture: the window hides.
    void hideRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFrame();
    void buildTitleBar();
    // The maximise picture offers what a click would do: maximise, or restore.
    void showMaximiseButton();
    bool startResize(const QPoint &at, const QPoint &globalAt);
    bool resizeTo(const QPoint &at, const QPoint &globalAt);

    QWidget &m_window;
    QLabel *m_Image14 = nullptr; // background
    QLabel *m_Image7 = nullptr;  // left edge
    QLabel *m_Image11 = nullptr; // right edge
    QLabel *m_Image13 = nullptr; // lower edge
    QLabel *m_Image8 = nullptr;  // lower left corner
    QLabel *m_Image10 = nullptr; // lower right corner
    QLabel *m_Image6 = nullptr;  // band below the title
    QLabel *m_Image12 = nullptr;
    TitlePicture *m_Image4 = nullptr; // title strip
    TitlePicture *m_Image1 = nullptr; // title picture
    QLabel *m_Image5 = nullptr;       // right end of the title bar
    QLabel *m_Image9 = nullptr;       // upper right corner, over the strip
    ImageButton *m_Image15 = nullptr;
    ImageButton *m_Image2 = nullptr;
    Qt::Edges m_resizing; // frame edges being dragged by hand
    QRect m_resizeStart;
    QPoint m_resizeFrom;
};

} // namespace melvane
