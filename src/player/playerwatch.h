#pragma once

#include "player/playerstate.h"

#include <QString>

#include <functional>

namespace melvane {

class SearchEngine;
class WindowTitleSource;

// "artist - song" out of the player's title "number. artist - song - Winamp"; empty when the
// title is not of that form.
QString parseWinampTitle(const QString &title);

// The song of the player's window, or empty when there is none.
QString readWinampSong(WindowTitleSource &titles);

// Follows the player window on every tick of the search window's timer: keeps its song and,
// with auto-get on, searches for a song that changed.
class PlayerWatch final {
public:
    explicit PlayerWatch(SearchEngine &engine);

    // Puts a new song's artist and title into the two boxes before its search starts.
    using BoxFiller = std::function<void(const QString &artist, const QString &title)>;
    void setBoxFiller(BoxFiller fill) { m_fillBoxes = std::move(fill); }

    // nullptr: no player window can be seen.
    void setTitleSource(WindowTitleSource *titles);

    // Returns true when it has just started a search.
    bool playerWatch();

    PlayerState &state() { return m_player; }

private:
    SearchEngine &m_engine;
    BoxFiller m_fillBoxes;
    WindowTitleSource *m_titles = nullptr;
    PlayerState m_player;
};

} // namespace melvane
