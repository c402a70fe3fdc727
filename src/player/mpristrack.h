#pragma once

#include "model/searchstate.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace melvane {

// Where an MPRIS player stands, from its PlaybackStatus.
enum class MprisStatus { Stopped, Paused, Playing };

MprisStatus mprisStatus(const QString &playbackStatus);

// The fastest Rate a player is believed: players offer up to 4 or 8, some say 16.
inline constexpr double kFastestMprisRate = 16;
// A player's Rate as the lyrics follow it: 0 holds the position as a stop does; a rate outside
// 0 < r <= kFastestMprisRate, NaN among them, counts as 1 (infinity would aim the next line's
// timer at every millisecond).
double mprisRate(double rate);

// The song an MPRIS player announces in its Metadata.
struct MprisTrack {
    QStringList artists; // xesam:artist
    QString title;       // xesam:title
    QString album;       // xesam:album
    qint64 lengthUs = 0; // mpris:length; 0 when unknown
    QString url;         // xesam:url
    QString asText;      // xesam:asText: lyrics, as some players publish them
    QString trackId;     // mpris:trackid

    // The title, else the name of the local file played; empty when there is neither.
    QString shownTitle() const;
    // "Artist, Other - Title", "Title" without an artist; empty without a title.
    QString shown() const;
    // The names a search takes: the first artist and the title (else the file's name). With no
    // artist, a title of the form "artist - song" gives both, as the player window's title
    // does, after a track number and an audio file's ending are dropped. False when there is no
    // artist to be had.
    bool searchNames(QString *artist, QString *title) const;
    // Album, length in whole seconds (rounded; 0 when unknown), address and the player's own
    // lyrics for the sources that can use them.
    TrackHints hints() const;
    // Changes exactly when the song does: its track id, artists or title.
    QString songKey() const;
};

// Reads Metadata as it arrives over D-Bus. Players differ: an artist given as one string is a
// list of one, a length of any integer type is taken, a track id may be a path or a string.
MprisTrack mprisTrack(const QVariantMap &metadata);

// The player's name for people and scripts: "vlc" for org.mpris.MediaPlayer2.vlc and for
// org.mpris.MediaPlayer2.vlc.instance42.
QString mprisPlayerName(const QString &busName);

inline const QString kMprisPrefix = QStringLiteral("org.mpris.MediaPlayer2.");

} // namespace melvane
