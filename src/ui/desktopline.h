#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QWidget>

namespace melvane {

class SyncedFollowing;
struct LrcDocument;

// How the desktop line looks and where it stands; kept in settings.ini.
struct DesktopLineLook {
    QRect geometry;
    QFont font;
    QColor text = QColor(0xf4, 0xf4, 0xf4);
    QColor sung = QColor(0xff, 0xd2, 0x4a);
    QColor background = QColor(0x10, 0x14, 0x1c, 0xa0);
    bool locked = true;
    bool hideWhenIdle = true;

    static DesktopLineLook defaults();
};

// Lyrics on the desktop: a borderless, translucent window above the others with the line being
// sung large and the next one smaller under it. A line whose words are timed fills word by word:
// the words sung in the sung colour, the rest in the text colour; any other line is all sung.
// Locked, the mouse passes through it to what lies below; unlocked, it is dragged by its body and
// sized by its edges. It never takes the focus, and (when the look asks) it hides while nothing
// plays. It shows what SyncedFollowing follows.
class DesktopLine final : public QWidget {
    Q_OBJECT
public:
    explicit DesktopLine(const SyncedFollowing &following, QWidget *parent = nullptr);

    // Shows it on the desktop, or takes it away; what the person asked for.
    void setWanted(bool wanted);
    bool isWanted() const { return m_wanted; }

    void setLook(const DesktopLineLook &look);
    // The look as it is now, its place and size included.
    DesktopLineLook look() const;
    void setLocked(bool locked);
    bool isLocked() const { return m_look.locked; }

    // The two lines it shows; empty while there are none.
    QString sungLine() const { return m_sung; }
    QString nextLine() const { return m_next; }
    // The part of the sung line drawn in the sung colour: all of it unless its words are timed.
    QString filledText() const;

Q_SIGNALS:
    // Moved, sized or otherwise changed by hand: worth keeping.
    void lookChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void onLine(int line);
    void onWord(int line, int word);
    QRect sungRect() const;
    void onStarted(const LrcDocument &document);
    void updateShown();
    void applyFlags();

    const SyncedFollowing &m_following;
    DesktopLineLook m_look;
    QString m_sung;
    QString m_next;
    // Characters of m_sung filled; -1 for a line whose words are not timed.
    qsizetype m_filled = -1;
    bool m_wanted = false;
    Qt::Edges m_resizing;
    QRect m_resizeStart;
    QPoint m_pressedAt;
};

} // namespace melvane
