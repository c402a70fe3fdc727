/*
 * Tests mprisTrack, which turns an MPRIS metadata map into an MprisTrack. Each table row gives a
 * metadata map and the expected display text, the artist and title for a search, the album and
 * length hints, and the track id. Further tests cover the URL and lyrics hints, which fields
 * change the song key, status parsing and short player names.
 */
#include "player/mpristrack.h"

#include "support/qtprinters.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <gtest/gtest.h>

using namespace melvane;

namespace {

// Builds a metadata map from Latin-1 keys so the cases can be written as short brace lists.
QVariantMap metadata(std::initializer_list<std::pair<const char *, QVariant>> entries)
{
    QVariantMap map;
    for (const auto &[key, value] : entries)
        map.insert(QString::fromLatin1(key), value);
    return map;
}

TEST(MprisTrack, MetadataAsPlayersSendItIsRead)
{
    // searches is what searchNames returns, and artist and title are what it fills in; seconds is
    // the mpris:length hint in whole seconds.
    struct Case {
        const char *name;
        QVariantMap metadata;
        const char *shown;
        bool searches;
        const char *artist;
        const char *title;
        const char *album;
        int seconds;
        const char *trackId;
    };
    // The same path is given to the track as a DBus object path and expected back as plain text.
    const QString id = QStringLiteral("/org/mpris/MediaPlayer2/Track/7");
    // Length is in microseconds and rounds to the nearest second: 245,400,000 becomes 245,
    // 244,500,000 becomes 245, and 3e6 stored as unsigned becomes 3. A negative length, 2^62, or
    // text all give 0. The NoTrack path gives an empty track id.
    const Case cases[] = {
        {"one artist",
         metadata({{"xesam:artist", QStringList{"Band"}},
                   {"xesam:title", "Tune"},
                   {"xesam:album", "Record"},
                   {"mpris:length", qlonglong(245'400'000)},
                   {"mpris:trackid", QVariant::fromValue(QDBusObjectPath(id))}}),
         "Band - Tune", true, "Band", "Tune", "Record", 245, "/org/mpris/MediaPlayer2/Track/7"},
        {"artists as a list of two",
         metadata({{"xesam:artist", QStringList{"Band", "Guest"}}, {"xesam:title", "Tune"}}),
         "Band, Guest - Tune", true, "Band", "Tune", "", 0, ""},
        {"an artist as one string", metadata({{"xesam:artist", "Band"}, {"xesam:title", "Tune"}}),
         "Band - Tune", true, "Band", "Tune", "", 0, ""},
        {"a title with no artist", metadata({{"xesam:title", "Tune"}}), "Tune", false, "", "", "",
         0, ""},
        {"a title with no artist that names one", metadata({{"xesam:title", "Band - Lo-Fi Tune"}}),
         "Band - Lo-Fi Tune", true, "Band", "Lo-Fi Tune", "", 0, ""},
        {"an empty artist in the list",
         metadata({{"xesam:artist", QStringList{"", " "}}, {"xesam:title", "Tune"}}), "Tune", false,
         "", "", "", 0, ""},
        {"blanks around the names",
         metadata({{"xesam:artist", QStringList{" Band "}}, {"xesam:title", " Tune "}}),
         "Band - Tune", true, "Band", "Tune", "", 0, ""},
        {"no title", metadata({{"xesam:artist", QStringList{"Band"}}}), "", false, "", "", "", 0,
         ""},
        {"nothing", {}, "", false, "", "", "", 0, ""},
        {"length rounded to the nearest second",
         metadata({{"xesam:title", "a - b"}, {"mpris:length", qlonglong(244'500'000)}}), "a - b",
         true, "a", "b", "", 245, ""},
        {"length as unsigned", metadata({{"xesam:title", "a - b"}, {"mpris:length", quint64(3e6)}}),
         "a - b", true, "a", "b", "", 3, ""},
        {"length as a 32-bit number",
         metadata({{"xesam:title", "a - b"}, {"mpris:length", int(2'000'000)}}), "a - b", true, "a",
         "b", "", 2, ""},
        {"a negative length", metadata({{"xesam:title", "a - b"}, {"mpris:length", -5}}), "a - b",
         true, "a", "b", "", 0, ""},
        {"a length past any song",
         metadata({{"xesam:title", "a - b"}, {"mpris:length", qlonglong(1) << 62}}), "a - b", true,
         "a", "b", "", 0, ""},
        {"a length that is text", metadata({{"xesam:title", "a - b"}, {"mpris:length", "long"}}),
         "a - b", true, "a", "b", "", 0, ""},
        {"the track id as a string",
         metadata({{"xesam:title", "a - b"}, {"mpris:trackid", "/x/1"}}), "a - b", true, "a", "b",
         "", 0, "/x/1"},
        {"no track",
         metadata({{"xesam:title", "a - b"},
                   {"mpris:trackid", QVariant::fromValue(QDBusObjectPath(
                                         "/org/mpris/MediaPlayer2/TrackList/NoTrack"))}}),
         "a - b", true, "a", "b", "", 0, ""},
        {"an untagged file's name as the title",
         metadata({{"xesam:title", "Aurora Lane - Northern Glass.mp3"}}),
         "Aurora Lane - Northern Glass.mp3", true, "Aurora Lane", "Northern Glass", "", 0, ""},
        {"no title, only the file's address",
         metadata(
             {{"xesam:url", "file:///music/01%20-%20Aurora%20Lane%20-%20Northern%20Glass.mp3"}}),
         "01 - Aurora Lane - Northern Glass", true, "Aurora Lane", "Northern Glass", "", 0, ""},
        {"an artist, no title, the file's address",
         metadata({{"xesam:artist", QStringList{"Band"}}, {"xesam:url", "file:///m/Tune.flac"}}),
         "Band - Tune", true, "Band", "Tune", "", 0, ""},
        {"no title and a stream's address",
         metadata({{"xesam:artist", QStringList{"Band"}}, {"xesam:url", "http://radio/x.mp3"}}), "",
         false, "", "", "", 0, ""},
        {"a title alone", metadata({{"xesam:title", "Northern Glass"}}), "Northern Glass", false,
         "", "", "", 0, ""},
        {"values wrapped in variants",
         metadata({{"xesam:artist", QVariant::fromValue(QDBusVariant(QStringList{"Band"}))},
                   {"xesam:title", QVariant::fromValue(QDBusVariant("Tune"))}}),
         "Band - Tune", true, "Band", "Tune", "", 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Name rules shown by the cases: with no artist, a title is split at " - " and not at the
        // hyphen in "Lo-Fi". A file name loses its extension for the search but keeps it for
        // display. A leading "01 - " in a file address is dropped from the search artist. Blank
        // artists are dropped. A title with nothing to split, or a stream's address, gives no
        // search.
        const MprisTrack track = mprisTrack(c.metadata);
        EXPECT_EQ(track.shown(), QString::fromUtf8(c.shown));
        QString artist;
        QString title;
        // When searchNames returns false, the expected artist and title are empty.
        EXPECT_EQ(track.searchNames(&artist, &title), c.searches);
        EXPECT_EQ(artist, QString::fromUtf8(c.artist));
        EXPECT_EQ(title, QString::fromUtf8(c.title));
        EXPECT_EQ(track.hints().album, QString::fromUtf8(c.album));
        EXPECT_EQ(track.hints().seconds, c.seconds);
        EXPECT_EQ(track.trackId, QString::fromUtf8(c.trackId));
    }
}

// The song's address and the player's own lyrics reach the search, for "This file"; lyrics
// longer than any song's are none.
TEST(MprisTrack, TheAddressAndThePlayersLyricsAreHintsToo)
{
    const MprisTrack track =
        mprisTrack(metadata({{"xesam:title", "Tune"},
                             {"xesam:url", "file:///music/Band%20-%20Tune.flac"},
                             {"xesam:asText", QVariant::fromValue(QDBusVariant("[00:01.00]La"))}}));
    EXPECT_EQ(track.hints().url, QStringLiteral("file:///music/Band%20-%20Tune.flac"));
    EXPECT_EQ(track.hints().asText, QStringLiteral("[00:01.00]La"));
    const MprisTrack flooded = mprisTrack(
        metadata({{"xesam:title", "Tune"}, {"xesam:asText", QString(1024 * 1024 + 1, u'a')}}));
    EXPECT_EQ(flooded.hints().asText, QString());
    EXPECT_EQ(mprisTrack(metadata({{"xesam:title", "Tune"}})).hints().asText, QString());
}

TEST(MprisTrack, TheSongKeyChangesWithTheTrackIdTheArtistsOrTheTitle)
{
    MprisTrack track;
    track.artists = {QStringLiteral("Band")};
    track.title = QStringLiteral("Tune");
    track.trackId = QStringLiteral("/t/1");
    const QString key = track.songKey();

    // A copy that differs only in album, length and url must keep the same key.
    MprisTrack same = track;
    same.album = QStringLiteral("Another pressing");
    same.lengthUs = 1;
    same.url = QStringLiteral("file:///elsewhere.ogg");
    EXPECT_EQ(same.songKey(), key) << "album, length and place do not make another song";

    struct Change {
        const char *name;
        void (*apply)(MprisTrack &);
    };
    const Change changes[] = {
        {"track id", [](MprisTrack &t) { t.trackId = QStringLiteral("/t/2"); }},
        {"artist", [](MprisTrack &t) { t.artists = {QStringLiteral("Other")}; }},
        {"second artist", [](MprisTrack &t) { t.artists << QStringLiteral("Guest"); }},
        {"title", [](MprisTrack &t) { t.title = QStringLiteral("Other"); }},
        {"artist into title",
         [](MprisTrack &t) {
             // "Ban" + "dTune" joins to the same text as "Band" + "Tune", so an unequal key shows
             // that the artist and title are kept apart in the key.
             t.artists = {QStringLiteral("Ban")};
             t.title = QStringLiteral("dTune");
         }},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        MprisTrack changed = track;
        change.apply(changed);
        EXPECT_NE(changed.songKey(), key);
    }
}

TEST(MprisTrack, StatusAndPlayerName)
{
    // Only exact, case-sensitive "Playing" and "Paused" are recognised; anything else, including
    // "playing" and an empty string, is Stopped.
    EXPECT_EQ(mprisStatus(QStringLiteral("Playing")), MprisStatus::Playing);
    EXPECT_EQ(mprisStatus(QStringLiteral("Paused")), MprisStatus::Paused);
    EXPECT_EQ(mprisStatus(QStringLiteral("Stopped")), MprisStatus::Stopped);
    EXPECT_EQ(mprisStatus(QStringLiteral("playing")), MprisStatus::Stopped);
    EXPECT_EQ(mprisStatus(QString()), MprisStatus::Stopped);

    EXPECT_EQ(mprisPlayerName(QStringLiteral("org.mpris.MediaPlayer2.vlc")), "vlc");
    // The short name is the segment after the MPRIS prefix; an instance suffix such as
    // ".instance_1_42" is dropped.
    EXPECT_EQ(mprisPlayerName(QStringLiteral("org.mpris.MediaPlayer2.firefox.instance_1_42")),
              "firefox");
}

} // namespace
