#pragma once

#include "player/lrc.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace melvane {

// One line of lyrics being timed by hand; ms is -1 until the line is stamped.
struct TimedLine {
    QString text;
    qint64 ms = -1;

    bool isStamped() const { return ms >= 0; }
    bool operator==(const TimedLine &) const = default;
};

// Lyrics being timed by hand: the lines in their order, each with a time stamp or none, and the
// line the next stamp goes to. The editor window shows it and feeds it the player's position;
// what is saved and published comes from document().
class TimingSheet final {
public:
    TimingSheet() = default;

    // Lines from lyrics. Timed lyrics (LRC) keep their stamps, moved by their offset, each line's
    // companions after it under its stamp, and lose their tags and word stamps (a line timed
    // anew is timed as a whole); any other text gives one unstamped line per line. Empty lines
    // before the first line with words and after the last are dropped.
    static TimingSheet fromLyrics(QStringView text);

    const QList<TimedLine> &lines() const { return m_lines; }
    int size() const { return int(m_lines.size()); }
    // The line the next stamp goes to; size() once every line is past.
    int current() const { return m_current; }
    void setCurrent(int index);

    // Stamps the current line with ms (never below 0) and moves on to the next. False when no
    // line is current.
    bool stamp(qint64 ms);
    // Takes back the stamp of the line before the current one, which becomes current. False at
    // the first line.
    bool takeBack();
    // Moves a line's stamp by deltaMs, never below 0. False when the line has none.
    bool nudge(int index, qint64 deltaMs);
    // The line a nudge moves: the current line when it is stamped, else the one before it (the
    // line just stamped) when that is; -1 when neither is.
    int nudgeTarget() const;

    void setText(int index, const QString &text);
    // An empty, unstamped line before index (at the end for size()).
    void insertLine(int index);
    void removeLine(int index);

    // The line sung at ms: of the stamped lines whose time has come, the one stamped latest (of
    // equal stamps the last); -1 before the first.
    int lineAt(qint64 ms) const;
    // The earliest stamp after ms; -1 when there is none.
    qint64 nextStampAfter(qint64 ms) const;
    // Lines with words that have no stamp yet.
    int unstampedCount() const;
    int stampedCount() const;

    // What is saved and published: the stamped lines (those of one stamp a line and its
    // companions), and the unstamped lines with words as untimed lines. No offset: the stamps
    // are the song's own times.
    LrcDocument document() const;

    bool operator==(const TimingSheet &) const = default;

private:
    QList<TimedLine> m_lines;
    int m_current = 0;
};

} // namespace melvane
