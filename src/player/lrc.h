#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace melvane {

// One word of a line timed word by word: enhanced LRC's "<mm:ss.xx>word", or a word of LRCLIB's
// lyricsfile. Times are the song's own, before any offset.
struct LrcWord {
    qint64 ms = 0;
    // When the word ends: the end the lyrics give it when that fits, else the next word's time,
    // else the next line's; -1 for the last word of the song when nothing ends it.
    qint64 endMs = -1;
    // The word as it stands in its line's text, with the blank after it.
    QString text;
    bool operator==(const LrcWord &) const = default;
};

// A line sung with another and shown with it: a translation or a romanisation written with the
// same time stamp after it.
struct LrcCompanion {
    QString text;
    QList<LrcWord> words{};
    bool operator==(const LrcCompanion &) const = default;
};

// One timed line of LRC lyrics. A line timed as a whole has no words; a line timed word by word
// has words whose texts, one after the other, are its text.
struct LrcLine {
    qint64 ms = 0;
    QString text;
    QList<LrcWord> words{};
    QList<LrcCompanion> companions{};
    bool operator==(const LrcLine &) const = default;
};

// LRC text read: one entry per sung line in time order, each with its companions, the lines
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
// Words (or syllables) timed within one line, and within a song: four words a second for twelve
// hours is 172 800. Word stamps past the first cap are read over, their text kept with the word
// before; lines past the second are timed as a whole.
inline constexpr int kMaxWordsPerLine = 500;
inline constexpr int kMaxWords = 200000;
// An LRC stamp names hundredths of a second: two times closer than this may be one time written
// twice.
inline constexpr qint64 kStampResolutionMs = 10;

// The offset kept within kMaxOffsetMs either way.
qint64 clampedOffset(qint64 offsetMs);

// Reads LRC text, in time linear in its length. Several stamps before one line give one entry
// each, at most kMaxStampsPerLine (the rest are passed over, as is a time written twice); a
// stamp that cannot be read leaves its line as text. Lines that share a time are one sung line
// and its companions: the first in the text is the line. Word stamps "<mm:ss.xx>" in a timed
// line time its words (see arranged); text before the first is sung at the line's time, and a
// stamp with no text after it ends the word before it. A word stamp that cannot be read stays
// in the text. Lines past kMaxLines are not read. The offset is clamped.
LrcDocument parse(QStringView text);

// Lines as a reader finds them (each with its own time, text and words, no companions), put in
// order: sorted by time, lines of equal time in the order given, the first of a time with the
// others as its companions; and their words made to fit them. A word's time is never before
// the word before it (for the first word, the line's time) nor after the next line's time: such
// a time is not believed, and the word takes the time of the word before it. A word ends at its
// own end when that lies between its time and the next word's (the next line's for the last),
// else at the next word's time.
QList<LrcLine> arranged(QList<LrcLine> lines);

// The document with the words of timed laid on its lines: a line, or a companion, timed as a
// whole takes the words of timed's line (or its companion of the same place) that begins
// within kStampResolutionMs of it with the same text, blanks aside. Lines nothing matches stay
// as they are; linear in the lines of both.
LrcDocument withWords(LrcDocument document, const LrcDocument &timed);

// The line sung at position (ms into the song), the offset applied: the last line whose time
// has come. -1 before the first.
int currentLine(const LrcDocument &document, qint64 positionMs);

// The word of the line sung at position, the offset applied as for lines: the last of the
// line's words whose time has come (of words of one time, the last). -1 for a line without
// words, before its first word, and for a line that is not the document's.
int currentWord(const LrcDocument &document, int line, qint64 positionMs);

// How much of the line's text is sung once word has begun: the length of the texts of its words
// up to and including word; 0 for -1.
qsizetype sungLength(const LrcLine &line, int word);

// The next position after positionMs at which the line or the word sung changes, the offset
// applied; -1 when nothing changes any more. What a single-shot timer aims at.
qint64 nextChangeMs(const LrcDocument &document, qint64 positionMs);

// The text of LRC lyrics as plain lines in the order written, in time linear in its length:
// tag lines dropped, and from timed lines every line stamp and word stamp taken out, however
// many there are. Lines without a stamp stay as they are.
QStringList plainLines(QStringView text);

// "[mm:ss.xx]" for a time in milliseconds (hundredths, rounded down); from 1000 minutes on
// "[h:mm:ss.xx]", as minutes have three digits at most. Past the last time a stamp can name,
// that time.
QString stamp(qint64 ms);
// The same time as a word stamp: "<mm:ss.xx>".
QString wordStamp(qint64 ms);

// What a file of timed lyrics holds, as UTF-8: [ar:], [ti:], [al:], [length:] and [offset:]
// when they have a value, then one line per entry, each followed by its companions under the
// same stamp, then the untimed lines. Words are written as enhanced LRC, "<mm:ss.xx>word", with
// a stamp after a word whose end is not the next one's time. A header value is written without
// line breaks, control characters and "]": it cannot end its tag early or begin another line.
struct Header {
    QString artist;
    QString title;
    QString album;
    int seconds = 0;
    qint64 offsetMs = 0;
};
QByteArray write(const Header &header, const LrcDocument &document);

// The timed lines of the document as write writes them, companions and words included, every
// time earlierMs earlier (never below 0).
QStringList timedLines(const LrcDocument &document, qint64 earlierMs = 0);

// Synced lyrics as such a file: the text read, written under header with the text's own offset.
QByteArray writeSynced(QStringView synced, Header header);

// The text with its offset set: any [offset:] line goes, and a non-zero offset is written as
// the first line. The rest is kept as it was.
QString withOffset(QStringView text, qint64 offsetMs);

// "Offset +1.0 s", "Offset -0.5 s", "Offset 0.0 s": what the status says of a timing fix.
QString offsetLabel(qint64 offsetMs);
// "All songs: +0.3 s": the same of the fix for every song.
QString globalOffsetLabel(qint64 offsetMs);

} // namespace lrc
} // namespace melvane
