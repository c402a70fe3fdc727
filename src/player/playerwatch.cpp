#include "playerwatch.h"

#include "platform/windowtitles.h"
#include "player/mprisfollower.h"
#include "search/searchengine.h"

namespace melvane {

namespace {

const QString kNoPlayer = QStringLiteral("N/A");

} // namespace

QString parseWinampTitle(const QString &title)
{
    // Positions as the title form counts them, from 1; 0 is "not there".
    const qsizetype suffix = title.indexOf(QStringLiteral(" - Winamp")) + 1;
    const qsizetype dot = title.indexOf(QLatin1Char('.')) + 1;
    const qsizetype length = suffix - 4;
    if (length < 0)
        return {};
    // Starting after "N. " is exact for a one-digit number; longer numbers leave a blank or
    // " -" at the end, which this and the watch drop.
    QString song = title.mid(dot + 1, length);
    if (song.endsWith(QLatin1Char(' ')))
        song.chop(1);
    return song;
}

QString readWinampSong(WindowTitleSource &titles)
{
    return parseWinampTitle(titles.readWindowTitle(titles.findWinampWindow()));
}

PlayerWatch::PlayerWatch(SearchEngine &engine)
    : m_engine(engine)
{}

void PlayerWatch::setTitleSource(WindowTitleSource *titles)
{
    m_titles = titles;
}

bool PlayerWatch::playerWatch()
{
    if (const MprisPlayer *followed = m_mpris ? m_mpris->followed() : nullptr)
        return mprisWatch(followed->track);

    QString song = m_titles ? readWinampSong(*m_titles) : QString();
    if (song.isEmpty())
        song = kNoPlayer;
    else if (song.endsWith(QStringLiteral(" -")))
        song.chop(2);
    m_player.winampSong = song;

    if (!m_engine.autogetOn())
        return false;
    if (song != m_player.lastWinampSong && fetchname(m_player)) {
        if (m_fillBoxes)
            m_fillBoxes(m_player.winampArtist, m_player.winampTitle);
        m_engine.stopSearch();
        m_engine.startSearch(m_player.winampArtist, m_player.winampTitle);
        m_player.lastWinampSong = song;
        return true;
    }
    m_player.lastWinampSong = song;
    return false;
}

bool PlayerWatch::mprisWatch(const MprisTrack &track)
{
    const QString shown = track.shown();
    m_player.winampSong = shown.isEmpty() ? kNoPlayer : shown;
    if (!m_engine.autogetOn())
        return false;
    const QString song = track.songKey();
    const bool changed = song != m_player.lastWinampSong;
    m_player.lastWinampSong = song;
    QString artist;
    QString title;
    if (!changed || !track.searchNames(&artist, &title))
        return false;
    m_player.winampArtist = artist;
    m_player.winampTitle = title;
    if (m_fillBoxes)
        m_fillBoxes(artist, title);
    m_engine.stopSearch();
    m_engine.startSearch(artist, title, track.hints());
    return true;
}

bool PlayerWatch::splitPlayerSong()
{
    const MprisPlayer *followed = m_mpris ? m_mpris->followed() : nullptr;
    if (!followed)
        return fetchname(m_player);
    QString artist;
    QString title;
    if (!followed->track.searchNames(&artist, &title))
        return false;
    m_player.winampArtist = artist;
    m_player.winampTitle = title;
    return true;
}

} // namespace melvane
