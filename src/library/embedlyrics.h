#pragma once

#include "model/searchresult.h"
#include "platform/regularfile.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace melvane {

// How writing lyrics into a song's tags ended; the song is changed only when they went in.
struct EmbedOutcome {
    enum class End {
        Embedded,
        HadLyrics,   // its tags hold lyrics already, and they were to be kept
        ReadOnly,    // the song may not be written
        Changed,     // it is not the song the lyrics were found for, or changed meanwhile
        Unsupported, // a kind of file whose lyrics tags are not written
        Failed,      // nothing to write, unreadable, or the copy could not be made or named
    };
    End end = End::Failed;
    QString reason; // why not, in a few words; empty when embedded

    bool embedded() const { return end == End::Embedded; }
};

// What goes into the tags for a match: its LRC when it has timings (without [ar:] and the like:
// the tags name the song) and its plain text, lines ended by LF; the timed lines, their offset
// applied and word stamps dropped, for ID3v2's SYLT.
struct TagLyrics {
    QString synced;
    QString plain;
    QList<QPair<qint64, QString>> timedLines; // milliseconds, text
};
TagLyrics tagLyricsOf(const FoundMatch &lyrics);

// Writes lyrics into the tags of the song at songPath: FLAC, Ogg Vorbis and Opus get LYRICS
// (the LRC, else the plain text) and UNSYNCEDLYRICS (plain); MP3 gets ID3v2.4 USLT (plain) and
// SYLT (the timed lines); M4A gets ©lyr (the LRC, else the plain text). The tags are written
// on a copy beside the song that must read back as written, with the same length of sound,
// before it takes the song's place with its permissions and times (see rewriteFileAtomically);
// the sound itself is never touched. Lyrics tags the song holds already are kept unless
// overwrite; then every one of them goes. expected: the song as it was when the lyrics were
// found for it; another file under its name is left alone.
EmbedOutcome embedLyrics(const QString &songPath, const FoundMatch &lyrics, bool overwrite,
                         const std::optional<FileIdentity> &expected = std::nullopt);

} // namespace melvane
