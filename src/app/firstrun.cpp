/*
 * Ticks auto-get at most once, after the follower is ready, and only if the followed player is
 * playing and the box is still unchecked; decidedNow tells whether it ticked.
 */
#include "firstrun.h"

#include "player/mprisfollower.h"
#include "ui/searchwindow.h"

namespace melvane {

FirstRun::FirstRun(SearchWindow &search, const MprisFollower &follower, QObject *parent)
    : QObject(parent)
    , m_search(search)
    , m_follower(follower)
{
    // A follower that is already ready sends no ready signal, so the choice is made at once.
    if (m_follower.isReady())
        decide();
    else
        connect(&m_follower, &MprisFollower::ready, this, &FirstRun::decide,
                Qt::SingleShotConnection);
}

void FirstRun::decide()
{
    if (m_decided)
        return;
    m_decided = true;
    const MprisPlayer *followed = m_follower.followed();
    const bool playing = followed && followed->status == MprisStatus::Playing;
    // The person may have ticked or cleared the box already; that choice stands.
    const bool untouched = m_search.option(OptionBox::AutoGet) == BoxState::Unchecked;
    if (playing && untouched)
        m_search.setOption(OptionBox::AutoGet, BoxState::Checked);
    // False when nothing plays or the box was already set either way.
    Q_EMIT decidedNow(playing && untouched);
}

} // namespace melvane
