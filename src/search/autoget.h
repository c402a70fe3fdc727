#pragma once

#include "player/playerwatch.h"

#include <QObject>

#include <functional>
#include <optional>

class QTimer;

namespace melvane {

class SearchEngine;

// Auto-get: searches for each new song the player watch tells of. A song whose cache file is
// there is answered at once; the network is asked only once the song has held for kSettleMs, so
// skipping through ten songs asks for one. An MPRIS player's change is looked at when it comes;
// the player window only at the search window's tick.
class AutoGet final : public QObject {
    Q_OBJECT
public:
    static constexpr int kSettleMs = 400;

    AutoGet(SearchEngine &engine, PlayerWatch &watch, QObject *parent = nullptr);

    // Tests shorten the wait; 0 asks at once.
    void setSettleMs(int ms);

    // Puts a new song's artist and title into the two boxes before its search starts.
    using BoxFiller = std::function<void(const QString &artist, const QString &title)>;
    void setBoxFiller(BoxFiller fill) { m_fillBoxes = std::move(fill); }

    // One look at the player, as the tick takes it; returns whether a search began.
    bool look();

    // The song waiting for the network to be asked, if any.
    const std::optional<PlayerSong> &settling() const { return m_settling; }
    const QTimer *settleTimer() const { return m_settle; }

private:
    bool onSong(const PlayerSong &song);
    void search(const PlayerSong &song);

    SearchEngine &m_engine;
    PlayerWatch &m_watch;
    BoxFiller m_fillBoxes;
    QTimer *m_settle;
    std::optional<PlayerSong> m_settling;
};

} // namespace melvane
