/*
 * Builds the lyrics window's frame from pictures and title widgets laid straight on the window,
 * and places them from a LyricsLayout given in twips. It filters the window's own events: a state
 * change redraws the maximise picture, a left press on an edge starts sizing, a move sizes or sets
 * the edge cursor, and a release ends sizing by hand. Sizing is left to the window system whenever
 * startSystemResize accepts it; otherwise the geometry and global point of the press are kept and
 * each move sizes from them.
 */
#include "lyricsframe.h"

#include "ui/artwork.h"
#include "ui/chrome.h"
#include "ui/imagebutton.h"
#include "ui/lyricslayout.h"
#include "ui/titlepicture.h"
#include "ui/twips.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <array>
#include <utility>

namespace melvane {

namespace {

// The sizing frame is the window's own: its pictures let the mouse through.
QLabel *framePicture(const char *name, const char *picture, QWidget *window)
{
    // The picture is stretched to the label, whatever size it was drawn at.
    auto *label = new QLabel(window);
    label->setObjectName(QString::fromLatin1(name));
    label->setScaledContents(true);
    label->setPixmap(artwork::picture(QString::fromLatin1(picture), QSize(16, 16)));
    // Presses pass to the window beneath, whose filter starts sizing from the edges.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

void placeOnWindow(QWidget *widget, const QRect &twips)
{
    // Each of left, top, width and height is turned into pixels on its own.
    widget->setGeometry(toPixels(twips.left()), toPixels(twips.top()), toPixels(twips.width()),
                        toPixels(twips.height()));
}

} // namespace

LyricsFrame::LyricsFrame(QWidget &window)
    : QObject(&window)
    , m_window(window)
{
    // Children made later lie above earlier ones: the background first, then the edges, then the
    // title bar over them.
    buildFrame();
    buildTitleBar();
    m_window.installEventFilter(this);
}

// The background and the sizing frame's edges and corners, all but the upper right corner, which
// lies over the title bar.
void LyricsFrame::buildFrame()
{
    QWidget *window = &m_window;
    m_Image14 = framePicture("Image14", "background", window);
    m_Image7 = framePicture("Image7", "frame", window);
    m_Image11 = framePicture("Image11", "frame", window);
    m_Image13 = framePicture("Image13", "frame", window);
    m_Image8 = framePicture("Image8", "frame", window);
    m_Image10 = framePicture("Image10", "frame", window);
    m_Image6 = framePicture("Image6", "band", window);
    m_Image12 = framePicture("Image12", "frame", window);
}

// Drag by the strip or the title picture, double-click them to maximise or restore.
void LyricsFrame::buildTitleBar()
{
    QWidget *window = &m_window;
    m_Image4 = new TitlePicture(QStringLiteral("Image4"), window);
    m_Image4->setPixmap(artwork::titleBar(QSize(64, toPixels(kLyricsTitleTwips)), false));
    m_Image1 = new TitlePicture(QStringLiteral("Image1"), window);
    m_Image1->setPixmap(
        artwork::titleBar(QSize(toPixels(2400), toPixels(kLyricsTitleTwips)), true));
    // Taken from the title as it is now; a later change of title does not reach it.
    m_Image1->setAccessibleName(window->windowTitle());
    m_Image5 = framePicture("Image5", "title", window);
    m_Image9 = framePicture("Image9", "frame", window);
    m_Image15 = new ImageButton(QStringLiteral("Image15"), window);
    m_Image15->setPixmap(artwork::picture(QStringLiteral("btn_close"), QSize(16, 15)));
    m_Image15->describe(tr("Hide"), tr("Hide"), QKeySequence(Qt::Key_Escape));
    m_Image2 = new ImageButton(QStringLiteral("Image2"), window);
    // Gives the maximise picture its first picture and text from the window's state now.
    showMaximiseButton();
    for (TitlePicture *title : {m_Image1, m_Image4})
        connect(title, &TitlePicture::doubleClicked, this, &LyricsFrame::toggleMaximised);
    connect(m_Image2, &ImageButton::clicked, this, &LyricsFrame::toggleMaximised);
    connect(m_Image15, &ImageButton::clicked, this, &LyricsFrame::hideRequested);
}

void LyricsFrame::place(const LyricsLayout &layout)
{
    // Fourteen widgets, each with its layout rectangle; the array's size must match its entries.
    const std::array<std::pair<QWidget *, QRect>, 14> pictures = {{
        {m_Image14, layout.Image14},
        {m_Image4, layout.Image4},
        {m_Image1, layout.Image1},
        {m_Image15, layout.Image15},
        {m_Image2, layout.Image2},
        {m_Image5, layout.Image5},
        {m_Image6, layout.Image6},
        {m_Image12, layout.Image12},
        {m_Image9, layout.Image9},
        {m_Image7, layout.Image7},
        {m_Image11, layout.Image11},
        {m_Image8, layout.Image8},
        {m_Image10, layout.Image10},
        {m_Image13, layout.Image13},
    }};
    for (const auto &[widget, rect] : pictures)
        placeOnWindow(widget, rect);
}

void LyricsFrame::toggleMaximised()
{
    // A minimised window is restored, not maximised.
    if (m_window.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))
        m_window.showNormal();
    else
        m_window.showMaximized();
}

void LyricsFrame::showMaximiseButton()
{
    const bool maximised = m_window.isMaximized();
    m_Image2->setPixmap(artwork::picture(
        maximised ? QStringLiteral("btn_restore") : QStringLiteral("btn_maximise"), QSize(16, 15)));
    const QString what = maximised ? tr("Restore") : tr("Maximise");
    m_Image2->describe(what, what, kMaximiseKey);
}

bool LyricsFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_window)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::WindowStateChange:
        showMaximiseButton();
        break;
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A left press is taken from the window only when it falls on an edge.
        if (mouse->button() == Qt::LeftButton)
            return startResize(mouse->position().toPoint(), mouse->globalPosition().toPoint());
        break;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Every move is seen, but it is taken only while sizing by hand, so other moves still
        // reach the window.
        return resizeTo(mouse->position().toPoint(), mouse->globalPosition().toPoint());
    }
    case QEvent::MouseButtonRelease:
        // Clearing the edges ends sizing by hand; a resize by the window system never set them.
        m_resizing = {};
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool LyricsFrame::startResize(const QPoint &at, const QPoint &globalAt)
{
    // The edges under the point within the frame's width in pixels; none means no sizing.
    const Qt::Edges edges = frameEdgesAt(at, m_window.size(), toPixels(kLyricsFrameTwips));
    if (!edges)
        return false;
    QWindow *handle = m_window.windowHandle();
    // Without a window handle, or when the system will not size it, the frame does it by hand.
    if (handle && handle->startSystemResize(edges))
        return true;
    // Without a window manager that sizes windows, the frame does it itself.
    m_resizing = edges;
    m_resizeStart = m_window.geometry();
    m_resizeFrom = globalAt;
    return true;
}

bool LyricsFrame::resizeTo(const QPoint &at, const QPoint &globalAt)
{
    if (m_resizing) {
        // The pointer's move from the press sizes the start geometry: a right edge dragged from
        // (500, 200) to (520, 205) gives a move of (20, 5), bounded by the window's minimum size.
        m_window.setGeometry(resizedGeometry(m_resizeStart, m_resizing, globalAt - m_resizeFrom,
                                             m_window.minimumSize()));
        return true;
    }
    // While not sizing, each move shows the cursor for the edge under the pointer, or the plain
    // one off the frame.
    m_window.setCursor(
        cursorForEdges(frameEdgesAt(at, m_window.size(), toPixels(kLyricsFrameTwips))));
    return false;
}

} // namespace melvane
