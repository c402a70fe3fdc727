#pragma once

#include "player/lrc.h"

#include <QList>
#include <QObject>

class QTextEdit;
class QTimer;

namespace melvane {

class SyncedFollowing;

// The lyrics box showing what SyncedFollowing follows: one line a time stamp, each with its
// companions (translations) under it, smaller and dimmer; the line sung now highlighted and kept
// in the upper third of the box, and, when its words are timed, the words sung so far drawn in
// the sung colour, the rest plain. Highlight and fill are extra selections, so a move paints
// only the lines that changed and lays out nothing. A hand on the scroll bar, or making a
// selection, holds the box still for kHandScrollHoldMs.
class LyricsFollow final : public QObject {
    Q_OBJECT
public:
    static constexpr int kHandScrollHoldMs = 5000;
    // Companions are shown this much smaller than the lyrics.
    static constexpr qreal kCompanionScale = 0.8;

    LyricsFollow(QTextEdit *box, const SyncedFollowing &following, QObject *parent = nullptr);

    bool isFollowing() const;
    int currentLine() const { return m_line; }
    // The word the fill has reached in the current line; -1 for none.
    int currentWord() const { return m_word; }
    // The box's block that shows a line of the document followed (its companions follow it);
    // -1 for a line it does not hold.
    int blockOfLine(int line) const;
    // The text the fill covers now; empty without one.
    QString filledText() const;
    const QTimer *handScrollTimer() const { return m_handHold; }

    // The box's text for a document: each line, then its companions, then the untimed lines.
    static QString boxText(const LrcDocument &document);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onStarted(const LrcDocument &document);
    void onStopped();
    void highlight(int line);
    void fill(int line, int word);
    void showSelections();
    void formatCompanions();
    void scrollToLine();
    void onHandMoved();

    QTextEdit *m_box;
    const SyncedFollowing &m_following;
    // The block of each line of the document followed.
    QList<int> m_blocks;
    int m_line = -1;
    int m_word = -1;
    bool m_changingBox = false;
    QTimer *m_handHold;
};

} // namespace melvane
