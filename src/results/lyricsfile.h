#pragma once

#include "player/lrc.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace melvane::lyricsfile {

// LRCLIB's lyricsfile is YAML: eight kilobytes or so a minute of song, words and all, so this is
// an hour's. One larger is refused unread; yaml-cpp reads about a megabyte a second here, on the
// one thread.
inline constexpr qsizetype kMaxBytes = 512 * 1024;
// Its deepest value is a word's field: the document, lines, a line, its words, a word, the
// field. A document nested deeper is refused before any tree of it is built.
inline constexpr int kMaxDepth = 8;

// The lines and words of a lyricsfile ("lines", each with "text", "start_ms", "end_ms" and
// "words" of "text", "start_ms", "end_ms"; "offset_ms" in "metadata"), read with yaml-cpp, as an
// LRC reader gives them (see lrc::arranged). A line's words, one after the other, are its text.
// No value, and why in refusal, for a document over kMaxBytes or nested past kMaxDepth, with
// more lines or words than LRC lyrics are read with (lrc::kMaxLines, kMaxWordsPerLine,
// kMaxWords), that is no YAML, or with a value of the wrong kind. A document without lines
// reads as none.
std::optional<LrcDocument> read(QStringView text, QString *refusal = nullptr);

// Synced lyrics as they are followed and saved: the LRC text read, with the words of the
// lyricsfile laid on its lines (lrc::withWords). When the text has no timed lines, the
// lyricsfile's own lines and offset. A lyricsfile refused, or none, adds nothing.
LrcDocument timedDocument(QStringView synced, QStringView lyricsfile);

// Those lyrics as an LRC file under header, with their own offset (lrc::write).
QByteArray writeSynced(QStringView synced, QStringView lyricsfile, lrc::Header header);

} // namespace melvane::lyricsfile
