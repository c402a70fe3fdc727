#pragma once

#include "model/searchstate.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace melvane {

// Lyrics a song holds itself: in a file of the same name beside it, in its tags, or as its
// player publishes them.
struct SongLyrics {
    enum class Origin { Sidecar, Tags, Player };
    Origin origin = Origin::Tags;
    QString plain;  // lines ended by CR LF, as every source's
    QString synced; // LRC; empty when they have no timings
    QString path;   // the file they were read from
};

namespace songlyrics {

// More than this is no song's lyrics: it is not read.
inline constexpr qint64 kMaxBytes = 1024 * 1024;

// Lines ended by CR LF, trimmed of blank lines at either end.
QString withCrLf(QString text);

// Whether text is LRC: it has timed lines, and no more untimed lines with words than timed
// ones ("[Chorus]" in plain lyrics makes no LRC).
bool isLrc(QStringView text);

// Lyrics as text: LRC gives its timed lines and their words as plain text, anything else is
// plain. Nothing for a text of blanks or one longer than kMaxBytes.
std::optional<SongLyrics> fromText(const QString &text, SongLyrics::Origin origin);

// The file beside the song with its name and the ending .lrc, else .txt, in any case. Read as
// UTF-8, as Windows-1252 when it is not, and only when it is a regular file no larger than
// kMaxBytes.
std::optional<SongLyrics> readSidecar(const QString &songPath);

// The lyrics in the song's tags (see tagfile::lyricsIn), the one with timings first. The song
// is only ever opened when it is a regular file, and only read. Through TagLib, so it lives in
// songtags.cpp: what never looks into a song (the command line's search) is linked without it.
std::optional<SongLyrics> readTags(const QString &songPath);
using TagReader = std::optional<SongLyrics> (*)(const QString &songPath);

// The local file a player plays; empty when its address is not one.
QString localPath(const TrackHints &hints);

// Whether a player's song may hold lyrics of its own: it is a local file, or the player
// publishes lyrics.
bool mayHoldLyrics(const TrackHints &hints);

// The playing song's own lyrics, in this order: the file beside it, its tags (read by readTags;
// not looked into without one), the player's.
std::optional<SongLyrics> ofPlayingSong(const TrackHints &hints, TagReader readTags);

} // namespace songlyrics
} // namespace melvane
