#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace melvane {

// One timed line of LRC lyrics.
struct LrcLine {
    qint64 ms = 0;
    QString text;
    bool operator==(const LrcLine &) const = default;
};

// LRC text read: timed lines sorted by time (lines of equal time in file order), the lines
// without a time stamp after them, the tags, and the offset.
struct LrcDocument {
    QList<LrcLine> lines;
    QStringList untimed;
    QList<QPair<QString, QString>> tags; // ar, ti, al, by, length…, in file order
    // [offset:±N] in milliseconds; a positive offset shows every line earlier.
    qint64 offsetMs = 0;

    QString tag(const QString &name) const;
};

namespace lrc {

// A fix of a song's timing moves it by less than this, either way; more is no fix but a number
// that would wrap.
inline constexpr qint64 kMaxOffsetMs = 60 * 60 * 1000;
// A line sung over and over carries a stamp for each time: a few dozen for a chorus, one every
// second through a song of some minutes. More before one line are not timings.
inline constexpr int kMaxStampsPerLine = 500;
// A line a second for twelve hours is 43 200 lines; no lyrics hold more.
inline constexpr int kMaxLines = 50000;

// The offset kept within kMaxOffsetMs either way.
qint64 clampedOffset(qint64 offsetMs);

// Reads LRC text, in time linear in its length. Several stamps before one line give one entry
// each, at most kMaxStampsPerLine (the rest are passed over); a stamp that cannot be read leaves
// its line as text. Lines past kMaxLines are not read. The offset is clamped.
LrcDocument parse(QStringView text);

// The line sung at position (ms into the song), the offset applied: the last line whose time
// has come. -1 before the first.
int currentLine(const LrcDocument &document, qint64 positionMs);

// "[mm:ss.xx]" for a time in milliseconds (hundredths, rounded down); from 1000 minutes on
// "[h:mm:ss.xx]", as minutes have three digits at most. Past the last time a stamp can name,
// that time.
QString stamp(qint64 ms);

// What a file of timed lyrics holds, as UTF-8: [ar:], [ti:], [al:], [length:] and [offset:]
// when they have a value, then one line per entry, then the untimed lines. A header value is
// written without line breaks, control characters and "]": it cannot end its tag early or
// begin another line.
struct Header {
    QString artist;
    QString title;
    QString album;
    int seconds = 0;
    qint64 offsetMs = 0;
};
QByteArray write(const Header &header, const LrcDocument &document);

// Synced lyrics as such a file: the text read, written under header with the text's own offset.
QByteArray writeSynced(QStringView synced, Header header);

// The text with its offset set: any [offset:] line goes, and a non-zero offset is written as
// the first line. The rest is kept as it was.
QString withOffset(QStringView text, qint64 offsetMs);

// "Offset +1.0 s", "Offset -0.5 s", "Offset 0.0 s": what the status says of a timing fix.
QString offsetLabel(qint64 offsetMs);

} // namespace lrc
} // namespace melvane
