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

// Reads LRC text. Several stamps before one line give one entry each; a stamp that cannot be
// read leaves its line as text.
LrcDocument parse(QStringView text);

// The line sung at position (ms into the song), the offset applied: the last line whose time
// has come. -1 before the first.
int currentLine(const LrcDocument &document, qint64 positionMs);

// "[mm:ss.xx]" for a time in milliseconds (hundredths, rounded down).
QString stamp(qint64 ms);

// What a file of timed lyrics holds, as UTF-8: [ar:], [ti:], [al:], [length:] and [offset:]
// when they have a value, then one line per entry, then the untimed lines.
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
