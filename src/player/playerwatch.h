#pragma once

#include "model/searchstate.h"
#include "player/playerstate.h"

#include <QObject>
#include <QString>

#include <optional>

namespace melvane {

class MprisFollower;
struct MprisTrack;
class WindowTitleSource;

// "artist - song" out of the player's title "number. artist - song - Winamp"; empty when the
// title is not of that form.
QString parseWinampTitle(const QString &title);

// The song of the player's window, or empty when there is none.
QString readWinampSong(WindowTitleSource &titles);

// A song the player began, as a search takes it.
struct PlayerSong {
    QString artist;
    QString title;
    TrackHints hints;
};

// Looks at the player: the MPRIS player the follower follows, else the player window. It shows
// the player's song and tells of a new one; it searches for nothing itself.
class PlayerWatch final : public QObject {
    Q_OBJECT
public:
    explicit PlayerWatch(QObject *parent = nullptr);

    // nullptr: no player window can be seen.
    void setTitleSource(WindowTitleSource *titles) { m_titles = titles; }
    // nullptr: no MPRIS player is followed.
    void setMprisFollower(const MprisFollower *follower) { m_mpris = follower; }
    const MprisFollower *mprisFollower() const { return m_mpris; }

    // One look at the player. Its song is shown (shownChanged); with auto-get on, a song that
    // differs from the one seen at the last look with auto-get on is returned, split into its
    // names. Nothing when the song is the same, or cannot be split.
    std::optional<PlayerSong> playerWatch(bool autogetOn);

    // Puts the player's song into winampArtist and winampTitle, as "Player song" does: the
    // followed MPRIS player's names, else the split of the window's song. False when it does not
    // split; the last halves stay.
    bool splitPlayerSong();

    PlayerState &state() { return m_player; }
    const PlayerState &state() const { return m_player; }

Q_SIGNALS:
    // What the "Player" label shows changed: "artist - song", or "N/A" with no player.
    void shownChanged(const QString &shown);

private:
    std::optional<PlayerSong> mprisWatch(const MprisTrack &track, bool autogetOn);
    void show(const QString &song);

    WindowTitleSource *m_titles = nullptr;
    const MprisFollower *m_mpris = nullptr;
    PlayerState m_player;
};

} // namespace melvane
