#include "syncedfollowing.h"

#include "player/mprisfollower.h"
#include "player/mprisposition.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>

#include <algorithm>
#include <limits>

namespace melvane {

SyncedFollowing::SyncedFollowing(QObject *parent)
    : QObject(parent)
    , m_nextLine(new QTimer(this))
{
    m_nextLine->setSingleShot(true);
    // A coarse timer may be late by a twentieth of its wait: half a second after a long pause.
    m_nextLine->setTimerType(Qt::PreciseTimer);
    connect(m_nextLine, &QTimer::timeout, this, &SyncedFollowing::sync);
}

SyncedFollowing::~SyncedFollowing() = default;

void SyncedFollowing::setFollower(const MprisFollower *follower)
{
    stop();
    if (m_follower)
        disconnect(m_follower, nullptr, this, nullptr);
    delete m_position;
    m_position = nullptr;
    m_follower = follower;
    if (!m_follower)
        return;
    m_position = new MprisPosition(m_follower->bus(), this);
    connect(m_position, &MprisPosition::moved, this, &SyncedFollowing::sync);
    connect(m_follower, &MprisFollower::changed, this, [this] {
        refresh(false);
        Q_EMIT playerChanged();
    });
    refresh(false);
}

void SyncedFollowing::show(const ShownLyrics &lyrics)
{
    m_shown = lyrics;
    refresh(true);
}

void SyncedFollowing::clear()
{
    show({});
}

bool SyncedFollowing::plays(const MprisPlayer &player) const
{
    SongNames playing;
    playing.seconds = player.track.hints().seconds;
    if (!player.track.searchNames(&playing.artist, &playing.title))
        return false;
    return songnames::sameSong(playing, m_shown.row) ||
           songnames::sameSong(playing, m_shown.search);
}

void SyncedFollowing::refresh(bool restart)
{
    const MprisPlayer *player = m_follower && m_position ? m_follower->followed() : nullptr;
    if (m_shown.document.lines.isEmpty() || !player || !plays(*player)) {
        stop();
        return;
    }
    const QString key = m_shown.key + u'\n' + player->owner + u'\n' + player->track.songKey();
    m_followedUrl = player->track.url;
    if (!restart && key == m_followKey) {
        m_position->follow(player->owner, player->status, player->rate);
        return;
    }
    // Another song, even from the same player: its position is read anew.
    m_position->stop();
    m_nextLine->stop();
    m_followKey = key;
    m_document = m_shown.document;
    m_following = true;
    m_line = -1;
    m_word = -1;
    Q_EMIT started(m_document);
    m_position->follow(player->owner, player->status, player->rate);
    sync();
}

void SyncedFollowing::stop()
{
    m_nextLine->stop();
    if (m_position)
        m_position->stop();
    m_followKey.clear();
    m_followedUrl.clear();
    m_line = -1;
    m_word = -1;
    if (std::exchange(m_following, false))
        Q_EMIT stopped();
}

void SyncedFollowing::setOffset(qint64 offsetMs)
{
    m_document.offsetMs = lrc::clampedOffset(offsetMs);
    // Kept with the lyrics too: a song followed anew keeps its fix.
    m_shown.document.offsetMs = m_document.offsetMs;
    sync();
}

void SyncedFollowing::setGlobalOffset(qint64 offsetMs)
{
    m_globalOffsetMs = lrc::clampedOffset(offsetMs);
    sync();
}

void SyncedFollowing::setLine(int line, int word)
{
    const bool lineMoved = line != m_line;
    const bool wordMoved = lineMoved || word != m_word;
    m_line = line;
    m_word = word;
    if (lineMoved)
        Q_EMIT lineChanged(line);
    if (wordMoved && m_line == line && m_word == word)
        Q_EMIT wordChanged(line, word);
}

void SyncedFollowing::sync()
{
    m_nextLine->stop();
    if (!m_following)
        return;
    if (!m_position->isKnown()) {
        setLine(-1, -1);
        return;
    }
    const qint64 now = m_position->now();
    const PlayPosition &position = m_position->position();
    // The fix for every song moves the song's own time as the song's fix does.
    const qint64 shifted = position.at(now) + m_globalOffsetMs;
    const int line = lrc::currentLine(m_document, shifted);
    setLine(line, lrc::currentWord(m_document, line, shifted));
    if (!m_following)
        return;
    const qint64 next = lrc::nextChangeMs(m_document, shifted);
    if (next < 0)
        return;
    const qint64 due = position.when(next - m_globalOffsetMs);
    if (due >= 0)
        m_nextLine->start(int(std::clamp<qint64>(due - now, 1, std::numeric_limits<int>::max())));
}

void SyncedFollowing::setReadInterval(int ms)
{
    if (m_position)
        m_position->setReadInterval(ms);
}

namespace {

// The local file at a player's address: an existing regular file, its name without a control
// character; empty otherwise.
QString regularSongFile(const QString &address)
{
    const QUrl url(address);
    if (!url.isLocalFile())
        return {};
    // "%0A" or "%00" in the address would make a name of two lines, or cut it short.
    const QString path = url.toLocalFile();
    if (path.isEmpty() || std::any_of(path.cbegin(), path.cend(),
                                      [](QChar c) { return c.category() == QChar::Other_Control; }))
        return {};
    // A folder would get a lyrics file beside it, a song that is not there one of its own.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    return path;
}

} // namespace

QString SyncedFollowing::besideSongPath() const
{
    if (!m_following)
        return {};
    const QFileInfo song(regularSongFile(m_followedUrl));
    if (song.completeBaseName().isEmpty())
        return {};
    return song.dir().filePath(song.completeBaseName() + QStringLiteral(".lrc"));
}

QString SyncedFollowing::shownSongFile() const
{
    const MprisPlayer *player = m_follower ? m_follower->followed() : nullptr;
    if (!player || !plays(*player))
        return {};
    return regularSongFile(player->track.url);
}

} // namespace melvane

// Compiled here rather than with every other class's meta-object: it follows a D-Bus player, and
// what does not use D-Bus is linked without it.
#include "moc_syncedfollowing.cpp"
