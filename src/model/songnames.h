#pragma once

#include <QString>

namespace melvane {

// An artist and a title as a player or a person gives them, and the length when it is known.
struct SongNames {
    QString artist;
    QString title;
    int seconds = 0; // 0: unknown
};

namespace songnames {

// How far apart two lengths of one song may be: players and LRCLIB round differently, and a
// remaster's silence differs by a second.
inline constexpr int kLengthToleranceSeconds = 2;

// A name as names are compared: lower case, only letters and digits.
QString comparable(const QString &name);

// The title as lyrics services know it: without version words ("Remastered", "Live", "Radio
// Edit", a year…) in brackets or after a dash, without featured artists, and without an audio
// file's ending. What is left is never empty: a title that is nothing but such words stays.
QString tidyTitle(const QString &title);
// The artist without featured artists ("Band feat. Someone" is "Band").
QString tidyArtist(const QString &artist);

// Splits "Artist - Title" at its first " - ", after a leading track number ("01 - ", "01. ")
// and an audio file's ending are dropped. False when there is no such separator with a name on
// each side.
bool splitArtistTitle(const QString &text, QString *artist, QString *title);

// The file name, without its folder and its audio ending, of a local file's address
// ("file:///music/Aurora%20Lane%20-%20Northern%20Glass.mp3" gives "Aurora Lane - Northern
// Glass"); empty for any other address.
QString localFileTitle(const QString &url);

// The same song: the artists and titles are equal once tidied and made comparable, and their
// lengths are within kLengthToleranceSeconds when both are known.
bool sameSong(const SongNames &a, const SongNames &b);

// The lengths are near enough to be one song's, or one of them is unknown.
bool lengthsAgree(int seconds, int otherSeconds);

} // namespace songnames
} // namespace melvane
