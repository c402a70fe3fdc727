#pragma once

#include "player/playerstate.h"

#include <QString>

#include <functional>

namespace melvane {

class MprisFollower;
struct MprisTrack;
class SearchEngine;
class WindowTitleSource;

// "artist - song" out of the player's title "number. artist - song - Winamp"; empty when the
// title is not of that form.
QString parseWinampTitle(const QString &title);

// The song of the player's window, or empty when there is none.
QString readWinampSong(WindowTitleSource &titles);

// Follows the player on every tick of the search window's timer: keeps its song and, with
// auto-get on, searches for a song that changed. The player is the MPRIS player the follower
// follows, else the player window.
class PlayerWatch final {
public:
    explicit PlayerWatch(SearchEngine &engine);

    // Puts a new song's artist and title into the two boxes before its search starts.
    using BoxFiller = std::function<void(const QString &artist, const QString &title)>;
    void setBoxFiller(BoxFiller fill) { m_fillBoxes = std::move(fill); }

    // nullptr: no player window can be seen.
    void setTitleSource(WindowTitleSource *titles);
    // nullptr: no MPRIS player is followed.
    void setMprisFollower(const MprisFollower *follower) { m_mpris = follower; }

    // Returns true when it has just started a search.
    bool playerWatch();

    // Puts the player's song into winampArtist and winampTitle, as "Player song" does: the
    // followed MPRIS player's names, else the split of the window's song. False when it does not
    // split; the last halves stay.
    bool splitPlayerSong();

    PlayerState &state() { return m_player; }

private:
    bool mprisWatch(const MprisTrack &track);

    SearchEngine &m_engine;
    BoxFiller m_fillBoxes;
    WindowTitleSource *m_titles = nullptr;
    const MprisFollower *m_mpris = nullptr;
    PlayerState m_player;
};

} // namespace melvane
