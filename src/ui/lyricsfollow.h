#pragma once

#include "player/lrc.h"

#include <QObject>

class QTextEdit;
class QTimer;

namespace melvane {

class SyncedFollowing;

// The lyrics box showing what SyncedFollowing follows: one line a time stamp, the line sung now
// highlighted and kept in the upper third of the box. The highlight is an extra selection, so a
// move paints two lines and lays out nothing. A hand on the scroll bar, or making a selection,
// holds the box still for kHandScrollHoldMs.
class LyricsFollow final : public QObject {
    Q_OBJECT
public:
    static constexpr int kHandScrollHoldMs = 5000;

    LyricsFollow(QTextEdit *box, const SyncedFollowing &following, QObject *parent = nullptr);

    bool isFollowing() const;
    int currentLine() const { return m_line; }
    const QTimer *handScrollTimer() const { return m_handHold; }

    // The box's text for a document.
    static QString boxText(const LrcDocument &document);

private:
    void onStarted(const LrcDocument &document);
    void onStopped();
    void highlight(int line);
    void scrollToLine();
    void onHandMoved();

    QTextEdit *m_box;
    const SyncedFollowing &m_following;
    int m_line = -1;
    bool m_changingBox = false;
    QTimer *m_handHold;
};

} // namespace melvane
