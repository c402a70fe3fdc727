/*
 * Each new song from the player watch fills the boxes and stops the running search. A cached song,
 * or any song while the settle interval is 0, is searched at once. Any other song waits in
 * m_settling until the single-shot timer fires. Each new song restarts the timer, so only the last
 * of a quick run is searched.
 */
#include "autoget.h"

#include "player/mprisfollower.h"
#include "search/searchengine.h"

#include <QTimer>

namespace melvane {

AutoGet::AutoGet(SearchEngine &engine, PlayerWatch &watch, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_watch(watch)
    , m_settle(new QTimer(this))
{
    m_settle->setSingleShot(true);
    m_settle->setInterval(kSettleMs);
    connect(m_settle, &QTimer::timeout, this, [this] {
        // Taking the song out first leaves settling() empty during the search.
        const std::optional<PlayerSong> song = std::exchange(m_settling, std::nullopt);
        // A song is dropped when auto-get was turned off during the wait.
        if (song && m_engine.autogetOn())
            search(*song);
    });
}

void AutoGet::setSettleMs(int ms)
{
    m_settle->setInterval(ms);
}

bool AutoGet::look()
{
    const std::optional<PlayerSong> song = m_watch.playerWatch(m_engine.autogetOn());
    return song && onSong(*song);
}

bool AutoGet::onSong(const PlayerSong &song)
{
    if (m_fillBoxes)
        m_fillBoxes(song.artist, song.title);
    // The song before it is over: its search has nothing more to give.
    m_engine.stopSearch();
    // An earlier song still waiting is forgotten.
    m_settle->stop();
    m_settling.reset();
    if (m_settle->interval() == 0 || m_engine.isCached(song.artist, song.title)) {
        search(song);
        return true;
    }
    m_settling = song;
    m_settle->start();
    return false;
}

void AutoGet::search(const PlayerSong &song)
{
    m_engine.startSearch(song.artist, song.title, song.hints);
}

} // namespace melvane
