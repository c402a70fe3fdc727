/*
 * Shows the current synced lyric line and the next one in a frameless, always-on-top desktop
 * window, following a SyncedFollowing's signals. onStarted, onLine and onWord set the sung line,
 * the next line and how many characters of the sung line are filled; paintEvent draws them with a
 * dark rim. updateShown shows the window only when it is wanted and, if hideWhenIdle is set, a
 * followed player is playing. Unlocked, the line can be moved and sized with the mouse and reports
 * lookChanged; locked, input passes through it.
 */
#include "desktopline.h"

#include "player/lrc.h"
#include "player/mprisfollower.h"
#include "player/syncedfollowing.h"
#include "ui/chrome.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace melvane {

namespace {

constexpr int kCornerRadius = 12;
constexpr int kEdge = 8; // the border an unlocked line is sized by
constexpr int kMargin = 14;
constexpr qreal kNextLineScale = 0.6;
constexpr int kSungLinePointSize = 24;

// These base flags hold in both states; applyFlags adds the locked flags on top when the line is
// locked.
const Qt::WindowFlags kFlags =
    Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
// Locked, the mouse passes through. A window manager's frame would still catch it (openbox lays
// its own windows under a frameless client), so a locked line is left unmanaged.
const Qt::WindowFlags kLockedFlags = Qt::WindowTransparentForInput | Qt::BypassWindowManagerHint;

// Text with a dark rim, readable over a light window and a dark one alike; its first filled
// characters drawn in fillColour.
void drawRimmedText(QPainter &painter, const QRect &box, const QString &text, const QFont &font,
                    const QColor &colour, const QColor &fillColour = {}, qsizetype filled = 0)
{
    const QFontMetrics metrics(font);
    // A line wider than the box is cut with an ellipsis and then centred horizontally. The
    // baseline is placed so that the ascent-to-descent span is centred vertically.
    const QString shown = metrics.elidedText(text, Qt::ElideRight, box.width());
    const int x = box.left() + (box.width() - metrics.horizontalAdvance(shown)) / 2;
    const int y = box.top() + (box.height() + metrics.ascent() - metrics.descent()) / 2;
    QPainterPath path;
    path.addText(x, y, font, shown);
    // The 3-pixel dark stroke is drawn first and the fill over it, so only the outer half of the
    // rim shows.
    painter.setPen(QPen(QColor(0, 0, 0, 170), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(path);
    if (filled <= 0)
        return;
    // An elided line is filled no further than it is shown.
    const int end = x + std::min(metrics.horizontalAdvance(text.left(filled)),
                                 metrics.horizontalAdvance(shown));
    painter.save();
    // The clip runs from the box's left edge to the end of the filled characters, so redrawing the
    // path in fillColour colours just that prefix.
    painter.setClipRect(QRect(box.left(), box.top(), end - box.left(), box.height()));
    painter.setBrush(fillColour);
    painter.drawPath(path);
    painter.restore();
}

} // namespace

DesktopLineLook DesktopLineLook::defaults()
{
    DesktopLineLook look;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
    const int width = area.width() * 3 / 5;
    const int height = 110;
    // On the 1280×1024 fallback, the line is 768 wide at x 256, with its top at 1023 − 110 − 85 =
    // 828.
    look.geometry = QRect(area.left() + (area.width() - width) / 2,
                          area.bottom() - height - area.height() / 12, width, height);
    look.font.setPointSize(kSungLinePointSize);
    look.font.setBold(true);
    return look;
}

DesktopLine::DesktopLine(const SyncedFollowing &following, QWidget *parent)
    : QWidget(parent, kFlags | kLockedFlags)
    , m_following(following)
    , m_look(DesktopLineLook::defaults())
{
    setObjectName(QStringLiteral("desktopLine"));
    setWindowTitle(tr("Melvane lyrics on the desktop"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMinimumSize(160, 48);
    setGeometry(m_look.geometry);
    connect(&m_following, &SyncedFollowing::started, this, &DesktopLine::onStarted);
    connect(&m_following, &SyncedFollowing::lineChanged, this, &DesktopLine::onLine);
    connect(&m_following, &SyncedFollowing::wordChanged, this, &DesktopLine::onWord);
    connect(&m_following, &SyncedFollowing::stopped, this, [this] {
        m_sung.clear();
        m_next.clear();
        m_filled = -1;
        update();
        updateShown();
    });
    connect(&m_following, &SyncedFollowing::playerChanged, this, &DesktopLine::updateShown);
}

void DesktopLine::setWanted(bool wanted)
{
    m_wanted = wanted;
    updateShown();
}

void DesktopLine::setLook(const DesktopLineLook &look)
{
    // This is compared before the look is replaced, so the flags are rebuilt only when locking
    // changes.
    const bool relock = look.locked != m_look.locked;
    m_look = look;
    // A look without a valid geometry keeps the window where it is.
    if (m_look.geometry.isValid())
        setGeometry(m_look.geometry);
    if (relock)
        applyFlags();
    updateShown();
    update();
}

DesktopLineLook DesktopLine::look() const
{
    DesktopLineLook now = m_look;
    now.geometry = geometry();
    return now;
}

void DesktopLine::setLocked(bool locked)
{
    if (locked == m_look.locked)
        return;
    m_look.locked = locked;
    applyFlags();
    update();
    Q_EMIT lookChanged();
}

// Passing the mouse through is a flag of the window: it is made anew, and shown again.
void DesktopLine::applyFlags()
{
    // Visibility is read before setWindowFlags, because setWindowFlags hides the window.
    const bool shown = isVisible();
    setWindowFlags(kFlags | (m_look.locked ? kLockedFlags : Qt::WindowFlags()));
    if (shown)
        show();
}

void DesktopLine::onStarted(const LrcDocument &document)
{
    m_sung.clear();
    m_filled = -1;
    // Before the first line arrives, the song's first line waits below as the next line.
    m_next = document.lines.isEmpty() ? QString() : document.lines.first().text;
    update();
    updateShown();
}

void DesktopLine::onLine(int line)
{
    const LrcDocument &document = m_following.document();
    // Line −1, before the first line, shows no sung line and lines[0] as next; the last line has
    // no next line.
    m_sung = line >= 0 && line < document.lines.size() ? document.lines[line].text : QString();
    m_next = line + 1 < document.lines.size() ? document.lines[line + 1].text : QString();
    const bool timed =
        line >= 0 && line < document.lines.size() && !document.lines[line].words.isEmpty();
    // −1 means the line has no word timing and is drawn whole in the sung colour.
    m_filled = timed ? lrc::sungLength(document.lines[line], m_following.currentWord()) : -1;
    update();
    updateShown();
}

// Only the sung line is painted again, and nothing runs between words.
void DesktopLine::onWord(int line, int word)
{
    const LrcDocument &document = m_following.document();
    if (line < 0 || line >= document.lines.size() || document.lines[line].words.isEmpty())
        return;
    const qsizetype filled = lrc::sungLength(document.lines[line], word);
    // A word that does not change the filled length causes no repaint.
    if (filled == m_filled)
        return;
    m_filled = filled;
    update(sungRect());
}

QString DesktopLine::filledText() const
{
    // −1 gives the whole line; otherwise the result is the line's first m_filled characters.
    return m_filled < 0 ? m_sung : m_sung.left(m_filled);
}

QRect DesktopLine::sungRect() const
{
    const QRect inner = rect().adjusted(kMargin, kMargin / 2, -kMargin, -kMargin / 2);
    // The sung line takes the top 3/5 of the area inside the margins; a 110-high window has an
    // inner height of 96, which gives 57 for the sung line.
    return QRect(inner.left(), inner.top(), inner.width(), inner.height() * 3 / 5);
}

void DesktopLine::updateShown()
{
    const MprisFollower *follower = m_following.follower();
    const MprisPlayer *player = follower ? follower->followed() : nullptr;
    const bool plays =
        m_following.isFollowing() && player && player->status == MprisStatus::Playing;
    const bool shown = m_wanted && (plays || !m_look.hideWhenIdle);
    if (shown == isVisible())
        return;
    if (shown)
        show();
    else
        hide();
}

void DesktopLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The dashed outline is drawn only when the line is unlocked.
    painter.setPen(m_look.locked ? Qt::NoPen : QPen(QColor(255, 255, 255, 140), 1, Qt::DashLine));
    painter.setBrush(m_look.background);
    // The rectangle is inset by half a pixel so the 1-pixel pen falls on whole pixels.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius,
                            kCornerRadius);

    const QRect inner = rect().adjusted(kMargin, kMargin / 2, -kMargin, -kMargin / 2);
    const QRect sung = sungRect();
    const int sungHeight = sung.height();
    QFont nextFont = m_look.font;
    // The next line is 0.6 of the sung size and not bold, so 24 pt becomes 14.4 pt.
    nextFont.setPointSizeF(m_look.font.pointSizeF() * kNextLineScale);
    nextFont.setBold(false);
    // Without word timing, the whole sung line is in the sung colour. With word timing, the line
    // is in the text colour and its filled prefix in the sung colour.
    if (m_filled < 0)
        drawRimmedText(painter, sung, m_sung, m_look.font, m_look.sung);
    else
        drawRimmedText(painter, sung, m_sung, m_look.font, m_look.text, m_look.sung, m_filled);
    QColor dimmer = m_look.text;
    dimmer.setAlpha(200);
    drawRimmedText(
        painter,
        QRect(inner.left(), inner.top() + sungHeight, inner.width(), inner.height() - sungHeight),
        m_next, nextFont, dimmer);
}

void DesktopLine::mousePressEvent(QMouseEvent *event)
{
    // A locked line, or any button but the left, leaves the press to QWidget.
    if (m_look.locked || event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const Qt::Edges edges = frameEdgesAt(event->position().toPoint(), size(), kEdge);
    QWindow *handle = windowHandle();
    // The window system's own resize or move is tried first; if either succeeds, the press ends
    // here.
    if (edges && handle && handle->startSystemResize(edges))
        return;
    if (!edges && handle && handle->startSystemMove())
        return;
    // Without a window manager that moves and sizes windows, the line does it itself.
    m_resizing = edges;
    m_resizeStart = geometry();
    m_pressedAt = event->globalPosition().toPoint();
}

void DesktopLine::mouseMoveEvent(QMouseEvent *event)
{
    // With no left button held or no recorded press, a move only updates the edge cursor of an
    // unlocked line.
    if (!(event->buttons() & Qt::LeftButton) || m_pressedAt.isNull()) {
        if (!m_look.locked)
            setCursor(cursorForEdges(frameEdgesAt(event->position().toPoint(), size(), kEdge)));
        return;
    }
    // The offset is measured from the press point and applied to the geometry at the press, so
    // each move places the window afresh rather than adding to the last move.
    const QPoint delta = event->globalPosition().toPoint() - m_pressedAt;
    if (m_resizing)
        setGeometry(resizedGeometry(m_resizeStart, m_resizing, delta, minimumSize()));
    else
        move(m_resizeStart.topLeft() + delta);
}

void DesktopLine::mouseReleaseEvent(QMouseEvent *event)
{
    m_resizing = {};
    m_pressedAt = {};
    QWidget::mouseReleaseEvent(event);
}

void DesktopLine::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Moves and resizes of a locked line do not report lookChanged.
    if (!m_look.locked)
        Q_EMIT lookChanged();
}

void DesktopLine::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_look.locked)
        Q_EMIT lookChanged();
}

} // namespace melvane
