#pragma once

#include "model/songnames.h"
#include "player/lrc.h"

#include <QObject>
#include <QString>

class QTimer;

namespace melvane {

class MprisFollower;
class MprisPosition;
struct MprisPlayer;

// Lyrics shown somewhere, as following needs them.
struct ShownLyrics {
    QString key;          // which lyrics: changes when others are shown
    SongNames row;        // the names (and length) the lyrics came with
    SongNames search;     // the names they were searched under
    LrcDocument document; // the timed lines; none: nothing to follow
};

// Decides whether the lyrics shown follow the song the followed player plays, and follows it:
// the line sung now, and its word when the lyrics time words, with one single-shot timer aimed
// at the next line's or word's time, so nothing runs between them. The song matches by its tidied
// names (and its length, within two seconds, when both are known). No widget: the lyrics window,
// the command line's --follow and the desktop line show what it says.
class SyncedFollowing final : public QObject {
    Q_OBJECT
public:
    explicit SyncedFollowing(QObject *parent = nullptr);
    ~SyncedFollowing() override;

    // nullptr: no player is followed.
    void setFollower(const MprisFollower *follower);
    const MprisFollower *follower() const { return m_follower; }

    // The lyrics shown from now on; the same lyrics shown anew start over.
    void show(const ShownLyrics &lyrics);
    // Nothing shown: nothing followed.
    void clear();

    // The timing fix of the lyrics shown, and the one for every song; they add up.
    void setOffset(qint64 offsetMs);
    qint64 offsetMs() const { return m_document.offsetMs; }
    void setGlobalOffset(qint64 offsetMs);
    qint64 globalOffsetMs() const { return m_globalOffsetMs; }

    bool isFollowing() const { return m_following; }
    const LrcDocument &document() const { return m_document; }
    // The line sung now; -1 before the first, or while nothing is followed.
    int currentLine() const { return m_line; }
    // Its word sung now; -1 for a line timed as a whole, or before its first word.
    int currentWord() const { return m_word; }
    const QTimer *nextLineTimer() const { return m_nextLine; }
    const MprisPosition *position() const { return m_position; }
    // xesam:url of the song followed; empty while none is.
    QString followedUrl() const { return m_followedUrl; }
    // Where lyrics with timings go beside the song followed: "<its name>.lrc" for an existing
    // regular file whose name holds no control character; empty otherwise.
    QString besideSongPath() const;
    // The song file the followed player plays when it plays the song shown, whether its lyrics
    // have timings or not: an existing regular file whose name holds no control character;
    // empty otherwise.
    QString shownSongFile() const;

    // Takes the position anew: the line it reaches, and aims at the next one.
    void sync();

    // Tests read the player's position more often than it is read in use.
    void setReadInterval(int ms);

Q_SIGNALS:
    // Following began: the lines of document are shown, one a line.
    void started(const LrcDocument &document);
    // Following ended: the lyrics are shown as they came.
    void stopped();
    void lineChanged(int line);
    // The word sung changed, in the line sung (after lineChanged when both change).
    void wordChanged(int line, int word);
    // The followed player changed what or how it plays.
    void playerChanged();

private:
    void refresh(bool restart);
    void stop();
    bool plays(const MprisPlayer &player) const;
    void setLine(int line, int word);

    const MprisFollower *m_follower = nullptr;
    MprisPosition *m_position = nullptr;
    ShownLyrics m_shown;
    LrcDocument m_document;
    qint64 m_globalOffsetMs = 0;
    bool m_following = false;
    int m_line = -1;
    int m_word = -1;
    QString m_followKey;
    QString m_followedUrl;
    QTimer *m_nextLine;
};

} // namespace melvane
