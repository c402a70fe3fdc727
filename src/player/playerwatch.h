#pragma once

#include "player/playerstate.h"

#include <QString>

namespace melvane {

class SearchEngine;
class SearchView;
class WindowTitleSource;

// "artist - song" out of the player's title "number. artist - song - Winamp"; empty when the
// title is not of that form.
QString parseWinampTitle(const QString &title);

// The song of the player's window, or empty when there is none.
QString readWinampSong(WindowTitleSource &titles);

// Follows the player window on every tick of the search window's timer: shows its song and,
// with auto-get on, searches for a song that changed.
class PlayerWatch final {
public:
    PlayerWatch(SearchEngine &engine, SearchView &view);

    // nullptr: no player window can be seen.
    void setTitleSource(WindowTitleSource *titles);

    // Returns true when it has just started a search.
    bool playerWatch();

    // One tick: the watch, then the completion step unless the watch started a search.
    void tick();

    PlayerState &state() { return m_player; }

private:
    SearchEngine &m_engine;
    SearchView &m_view;
    WindowTitleSource *m_titles = nullptr;
    PlayerState m_player;
};

} // namespace melvane
