#pragma once

#include "model/searchresult.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QTextEdit;

namespace melvane {

class WindowPrompts;

// What leaves the lyrics window: a file, the printer, the clipboard, and the synced lyrics
// saved beside the song. Each tells the person when it could not be done and why.
namespace lyricsexport {

inline const QString kSaveFilter = QStringLiteral("Text files (*.txt)|*.txt|All files (*.*)|*.*");
// A row with synced lyrics may also be saved with them.
inline const QString kSyncedSaveFilter =
    QStringLiteral("Text (*.txt)|*.txt|Lyrics with timings (*.lrc)|*.lrc|All files (*.*)|*.*");

// "Artist - Song.txt", as a file may be named; "lyrics.txt" without an artist.
QString suggestedFileName(const QString &artist, const QString &song);

// Synced lyrics as an .lrc file holds them, with the song's tags: enhanced LRC when its words
// are timed, each line's companions under it.
QByteArray lrcBytes(const FoundMatch &match);

// Save As, starting at suggested: the box's lyrics (CR LF lines, Windows-1252, one line end
// added), or the synced lyrics when synced is given and the name ends in .lrc. A name without
// an extension gets .txt.
void saveAs(WindowPrompts &prompts, const QString &suggested, const QString &lyrics,
            const FoundMatch *synced);

// Prints the box's lyrics, or its selection, under a heading naming the song.
void print(WindowPrompts &prompts, const QTextEdit &box, const QString &artist,
           const QString &song);

// The selected lyrics to the clipboard, or all of them when nothing is selected.
void copy(const QTextEdit &box);

// Writes match's synced lyrics at path, beside the song, asking before it replaces a file that
// holds something else. The note to show when it was written.
std::optional<QString> saveBesideSong(WindowPrompts &prompts, const QString &path,
                                      const FoundMatch &match);

} // namespace lyricsexport

} // namespace melvane
