// The search window's side of the player: the tick that reads the player window, when it may
// rest, the MPRIS players, auto-get's boxes and the title that says which song is followed.
#include "searchwindow.h"

#include "platform/xcbwindowwatch.h"
#include "player/mprisfollower.h"
#include "search/searchengine.h"
#include "ui/lyricswindow.h"
#include "ui/programtray.h"
#include "ui/searchtitlebar.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>

namespace melvane {

// Follows the player and shows the search's status.
void SearchWindow::buildTimer()
{
    m_Timer1 = new QTimer(this);
    m_Timer1->setObjectName(QStringLiteral("Timer1"));
    m_Timer1->setInterval(kPollIntervalMs);
    // A coarse timer may drift by a twentieth of its interval; the tick should keep its pace.
    m_Timer1->setTimerType(Qt::PreciseTimer);
    connect(m_Timer1, &QTimer::timeout, this, &SearchWindow::onTick);
}

// The player watch, then the search's status, unless the watch has just started a search.
void SearchWindow::onTick()
{
    if (!m_autoget.look())
        lyricsWindow()->showStatus(m_engine.state().statusText);
}

void SearchWindow::setMprisFollower(const MprisFollower *follower)
{
    if (m_mpris) {
        disconnect(m_mpris, nullptr, &m_autoget, nullptr);
        disconnect(m_mpris, nullptr, this, nullptr);
    }
    m_mpris = follower;
    m_watch.setMprisFollower(follower);
    // A player's news is looked at when it comes, not at the next tick.
    if (m_mpris) {
        connect(m_mpris, &MprisFollower::changed, &m_autoget, &AutoGet::look);
        // Another player may take over with the same song.
        connect(m_mpris, &MprisFollower::changed, this, &SearchWindow::showFollowing);
    }
    if (m_lyricsWindow)
        m_lyricsWindow->setMprisFollower(follower);
    showFollowing();
}

void SearchWindow::setPollInterval(int ms)
{
    m_Timer1->setInterval(ms);
}

void SearchWindow::startPlayerTick()
{
    m_tickWanted = true;
    updatePlayerTick();
}

void SearchWindow::stopPlayerTick()
{
    m_tickWanted = false;
    m_Timer1->stop();
}

void SearchWindow::setPlayerWindowWatch(const XcbWindowWatch *watch)
{
    if (m_windowWatch)
        disconnect(m_windowWatch, nullptr, this, nullptr);
    m_windowWatch = watch;
    if (m_windowWatch) {
        connect(m_windowWatch, &XcbWindowWatch::playerWindowChanged, this,
                &SearchWindow::updatePlayerTick);
    }
    updatePlayerTick();
}

// Idle, with no player window to read, the tick has nothing to do: it rests, and the window
// watch's events or the next search wake it.
void SearchWindow::updatePlayerTick()
{
    const bool playerWindow = !m_windowWatch || m_windowWatch->hasPlayerWindow();
    const bool wanted = m_tickWanted && (playerWindow || m_engine.isSearching());
    if (wanted == m_Timer1->isActive())
        return;
    if (wanted) {
        m_Timer1->start();
    } else {
        m_Timer1->stop();
        // What the last tick would have read: the player window gone, or the search ended.
        onTick();
    }
}

bool SearchWindow::isPlayerTickRunning() const
{
    return m_Timer1->isActive();
}

QString SearchWindow::followedSong() const
{
    const QString shown = m_watch.state().winampSong.trimmed();
    if (shown == QStringLiteral("N/A"))
        return {};
    return shown;
}

QString SearchWindow::followingLine() const
{
    return m_titleBar->following();
}

// While auto-get follows a player, the title says which song.
void SearchWindow::showFollowing()
{
    m_titleBar->showFollowing(melvane::followingLine(
        m_engine.autogetOn(), m_mpris ? m_mpris->followed() : nullptr, followedSong()));
}

void SearchWindow::onAutogett1Change()
{
    if (!player().autogetSyncing)
        lyricsWindow()->setAutogetBox(option(OptionBox::AutoGet));
}

// The lyrics window's box holds the option; the search window's box mirrors it.
void SearchWindow::onAutogetChange()
{
    PlayerState &state = player();
    const BoxState value = lyricsWindow()->autogetBox();
    state.autogetSyncing = true;
    m_panel->setOption(OptionBox::AutoGet, value);
    const bool on = value == BoxState::Checked;
    m_engine.setAutogetOn(on);
    m_Text1->setEnabled(!on);
    m_Text2->setEnabled(!on);
    state.autogetSyncing = false;
    showFollowing();
}

} // namespace melvane
