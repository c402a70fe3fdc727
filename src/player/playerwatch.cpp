#include "playerwatch.h"

#include "platform/windowtitles.h"
#include "player/mprisfollower.h"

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

PlayerWatch::PlayerWatch(QObject *parent)
    : QObject(parent)
{}

void PlayerWatch::show(const QString &song)
{
    const bool changed = song != m_player.winampSong;
    m_player.winampSong = song;
    if (changed)
        Q_EMIT shownChanged(song);
}

std::optional<PlayerSong> PlayerWatch::playerWatch(bool autogetOn)
{
    if (const MprisPlayer *followed = m_mpris ? m_mpris->followed() : nullptr)
        return mprisWatch(followed->track, autogetOn);

    QString song = m_titles ? readWinampSong(*m_titles) : QString();
    if (song.isEmpty())
        song = kNoPlayer;
    else if (song.endsWith(QStringLiteral(" -")))
        song.chop(2);
    show(song);

    if (!autogetOn)
        return std::nullopt;
    const bool changed = song != m_player.lastWinampSong;
    m_player.lastWinampSong = song;
    if (!changed || !fetchname(m_player))
        return std::nullopt;
    return PlayerSong{m_player.winampArtist, m_player.winampTitle, {}};
}

std::optional<PlayerSong> PlayerWatch::mprisWatch(const MprisTrack &track, bool autogetOn)
{
    const QString shown = track.shown();
    show(shown.isEmpty() ? kNoPlayer : shown);
    if (!autogetOn)
        return std::nullopt;
    const QString song = track.songKey();
    const bool changed = song != m_player.lastWinampSong;
    m_player.lastWinampSong = song;
    PlayerSong found{{}, {}, track.hints()};
    if (!changed || !track.searchNames(&found.artist, &found.title))
        return std::nullopt;
    m_player.winampArtist = found.artist;
    m_player.winampTitle = found.title;
    return found;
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

// Compiled here rather than with every other class's meta-object: it watches D-Bus players, and
// what does not use D-Bus is linked without it.
#include "moc_playerwatch.cpp"
