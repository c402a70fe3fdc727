#pragma once

#include <QString>

namespace melvane {

// What the program knows of the song playing in the player it follows.
struct PlayerState {
    QString winampSong; // "artist - song" read at the last tick, or "N/A"
    // What told the song at the last tick on which auto-get was on: winampSong for the player
    // window, the song key for an MPRIS player.
    QString lastWinampSong;
    QString winampArtist; // halves of the last split that succeeded
    QString winampTitle;
    bool autogetSyncing = false; // true only while the lyrics window's box copies its state
};

// Splits winampSong at its first "-" into winampArtist and winampTitle, dropping the blank on
// each side of the hyphen and a ".mp3" ending. Without a hyphen it changes nothing and returns
// false.
bool fetchname(PlayerState &player);

} // namespace melvane
