/*
 * Turns what MPRIS players publish over D-Bus into plain values. The unnamed helpers unwrap QtDBus
 * variants and still-marshalled arguments into strings, string lists and integers. mprisTrack()
 * builds an MprisTrack from a Metadata map using those helpers. The track's methods then derive
 * the shown text, the names to search with, the hints and a key for detecting a change of song.
 * Free functions map PlaybackStatus and Rate and shorten a bus name to the player's name.
 */
#include "mpristrack.h"

#include "model/songnames.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <limits>

namespace melvane {

namespace {

// Players with no current track say so with this id.
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
const QString kSeparator = QStringLiteral(" - ");
constexpr qint64 kMicrosecondsPerSecond = 1000000;
// No song's lyrics are longer.
constexpr qsizetype kMaxAsTextLength = 1024 * 1024;

// A value as QtDBus hands it over: a container inside a variant stays marshalled until asked.
QVariant plain(const QVariant &value)
{
    // Variants can be nested, so each QDBusVariant layer is peeled off in turn.
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return plain(value.value<QDBusVariant>().variant());
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return value;
    const auto argument = value.value<QDBusArgument>();
    if (argument.currentSignature() == QLatin1String("as"))
        return qdbus_cast<QStringList>(argument);
    // Each item of a variant array is unwrapped on its own, since players may wrap every string.
    if (argument.currentSignature() == QLatin1String("av")) {
        QStringList texts;
        for (const QVariant &item : qdbus_cast<QVariantList>(argument))
            texts << plain(item).toString();
        return texts;
    }
    // Maps, structs and other shapes give an invalid QVariant, which later reads as an empty
    // string or a zero length.
    if (argument.currentType() == QDBusArgument::BasicType ||
        argument.currentType() == QDBusArgument::VariantType)
        return plain(argument.asVariant());
    return {};
}

QString text(const QVariant &value)
{
    const QVariant v = plain(value);
    if (v.userType() == qMetaTypeId<QDBusObjectPath>())
        return v.value<QDBusObjectPath>().path();
    // A list in a field that is read as text, such as a multi-valued album, is joined into one
    // string.
    if (v.userType() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

QStringList texts(const QVariant &value)
{
    const QVariant v = plain(value);
    // A single string becomes a list of one. After trimming, blank entries are removed, so ["A ",
    // "", " B"] gives ["A", "B"] and a missing artist gives an empty list.
    QStringList found =
        v.userType() == QMetaType::QStringList ? v.toStringList() : QStringList{v.toString()};
    for (QString &item : found)
        item = item.trimmed();
    found.removeAll(QString());
    return found;
}

qint64 microseconds(const QVariant &value)
{
    bool ok = false;
    const qint64 length = plain(value).toLongLong(&ok);
    // Negative, zero and non-numeric lengths all mean unknown.
    return ok && length > 0 ? length : 0;
}

} // namespace

MprisStatus mprisStatus(const QString &playbackStatus)
{
    // Any other value, the empty string included, counts as Stopped.
    if (playbackStatus == QLatin1String("Playing"))
        return MprisStatus::Playing;
    if (playbackStatus == QLatin1String("Paused"))
        return MprisStatus::Paused;
    return MprisStatus::Stopped;
}

QString MprisTrack::shownTitle() const
{
    // An untagged file: some players send no title at all, only its address.
    return title.isEmpty() ? songnames::localFileTitle(url) : title;
}

double mprisRate(double rate)
{
    if (rate == 0)
        return 0;
    if (rate > 0 && rate <= kFastestMprisRate)
        return rate;
    return 1; // NaN fails both tests too
}

QString MprisTrack::shown() const
{
    const QString named = shownTitle();
    if (named.isEmpty())
        return {};
    if (artists.isEmpty())
        return named;
    return artists.join(QStringLiteral(", ")) + kSeparator + named;
}

bool MprisTrack::searchNames(QString *artist, QString *song) const
{
    const QString named = shownTitle();
    if (named.isEmpty())
        return false;
    if (!artists.isEmpty()) {
        *artist = artists.first();
        *song = named;
        return true;
    }
    // Players show an untagged file's name, "Artist - Title.mp3", as its title.
    return songnames::splitArtistTitle(named, artist, song);
}

TrackHints MprisTrack::hints() const
{
    TrackHints hints;
    hints.album = album;
    // Rounds to the nearest second: 185,600,000 µs gives (185,600,000 + 500,000) / 1,000,000 =
    // 186, while 185,400,000 µs gives 185.
    const qint64 seconds = (lengthUs + kMicrosecondsPerSecond / 2) / kMicrosecondsPerSecond;
    if (lengthUs > 0 && seconds <= std::numeric_limits<int>::max())
        hints.seconds = int(seconds);
    hints.url = url;
    hints.asText = asText;
    return hints;
}

QString MprisTrack::songKey() const
{
    // Fields are joined with the unit separator and artists with the record separator, so ("A",
    // "BC") and ("AB", "C") never produce the same key.
    const QChar unit(0x1f);
    return trackId + unit + artists.join(QChar(0x1e)) + unit + title;
}

MprisTrack mprisTrack(const QVariantMap &metadata)
{
    MprisTrack track;
    track.artists = texts(metadata.value(QStringLiteral("xesam:artist")));
    track.title = text(metadata.value(QStringLiteral("xesam:title"))).trimmed();
    track.album = text(metadata.value(QStringLiteral("xesam:album"))).trimmed();
    track.lengthUs = microseconds(metadata.value(QStringLiteral("mpris:length")));
    track.url = text(metadata.value(QStringLiteral("xesam:url")));
    // Lyrics longer than any song's are none: a player cannot fill memory through them.
    track.asText = text(metadata.value(QStringLiteral("xesam:asText")));
    if (track.asText.size() > kMaxAsTextLength)
        track.asText.clear();
    track.trackId = text(metadata.value(QStringLiteral("mpris:trackid")));
    // The NoTrack path is stored as an empty id, the same as a player that sends none.
    if (track.trackId == kNoTrack)
        track.trackId.clear();
    return track;
}

QString mprisPlayerName(const QString &busName)
{
    // For example, "org.mpris.MediaPlayer2.vlc.instance42" loses its prefix to give
    // "vlc.instance42" and is then cut at the first dot to give "vlc". A name without the prefix
    // is still cut at its first dot.
    QString name = busName.startsWith(kMprisPrefix) ? busName.mid(kMprisPrefix.size()) : busName;
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

} // namespace melvane
