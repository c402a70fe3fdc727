#pragma once

#include "player/lrc.h"

#include <QObject>

class QTextEdit;
class QTimer;

namespace melvane {

class MprisPosition;

// The lyrics box following a song: the current line of timed lyrics highlighted and kept in the
// upper third of the box. A single-shot timer is aimed at the next line's time, so nothing runs
// between lines; the highlight is an extra selection, so a move paints two lines and lays out
// nothing. A hand on the scroll bar, or making a selection, holds the box still for
// kHandScrollHoldMs.
class LyricsFollow final : public QObject {
    Q_OBJECT
public:
    static constexpr int kHandScrollHoldMs = 5000;

    LyricsFollow(QTextEdit *box, QObject *parent = nullptr);

    // Shows the document in the box, one line per time stamp in time order and the untimed
    // lines after them, and follows the position from now on.
    void start(const LrcDocument &document, const MprisPosition *position);
    // Stops following; the box keeps its text, without a highlight.
    void stop();
    bool isFollowing() const { return m_position != nullptr; }

    const LrcDocument &document() const { return m_document; }
    void setOffset(qint64 offsetMs);
    qint64 offsetMs() const { return m_document.offsetMs; }

    // The line highlighted, -1 for none; it is also the box's block of that number.
    int currentLine() const { return m_line; }
    const QTimer *nextLineTimer() const { return m_nextLine; }
    const QTimer *handScrollTimer() const { return m_handHold; }

    // The box's text for a document.
    static QString boxText(const LrcDocument &document);

    // Takes the position anew: highlights the line it reaches and aims at the next one.
    void sync();

Q_SIGNALS:
    void lineChanged(int line);

private:
    void highlight(int line);
    void scrollToLine();
    void onHandMoved();

    QTextEdit *m_box;
    const MprisPosition *m_position = nullptr;
    LrcDocument m_document;
    int m_line = -1;
    bool m_changingBox = false;
    QTimer *m_nextLine;
    QTimer *m_handHold;
    QMetaObject::Connection m_moved;
};

} // namespace melvane
