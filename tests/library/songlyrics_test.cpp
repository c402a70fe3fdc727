// The lyrics a song holds itself: text that is LRC or not, the file beside it, its tags as
// another program (mutagen) wrote them, and the order they are looked in.
#include "library/audiotags.h"
#include "library/songlyrics.h"
#include "musicfiles.h"
#include "support/fixtures.h"
#include "support/qtprinters.h"
#include "support/songfiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace melvane;
using namespace melvane::test;

namespace {

using Origin = SongLyrics::Origin;

// Each case runs fromText with the Player origin. When the timed lines win, synced is the input
// text unchanged and plain is that text with its stamps and tags removed and its lines joined by
// CRLF. In "one stamp among many words" one stamped line against two unstamped ones is not enough,
// so that stamp stays in the plain text. "[Chorus]" is no time stamp and stays too.
// Whitespace-only text and text over 1024*1024 characters give no lyrics at all.
TEST(SongLyrics, TextIsLrcWhenItsTimedLinesHoldTheirOwn)
{
    struct Case {
        const char *name;
        QString text;
        bool found;
        bool synced;
        QString plain;
    };
    const Case cases[] = {
        {"LRC", QStringLiteral("[ar:Band]\n[00:01.00]One\n[00:02.50] Two\n"), true, true,
         QStringLiteral("One\r\nTwo")},
        {"enhanced LRC loses its word stamps",
         QStringLiteral("[00:01.00]<00:01.00>One <00:01.40>two\n[00:02.00]Three"), true, true,
         QStringLiteral("One two\r\nThree")},
        {"plain with a section mark", QStringLiteral("[Chorus]\nLa la\nLa\n"), true, false,
         QStringLiteral("[Chorus]\r\nLa la\r\nLa")},
        {"one stamp among many words", QStringLiteral("[00:01.00]One\nTwo\nThree\n"), true, false,
         QStringLiteral("[00:01.00]One\r\nTwo\r\nThree")},
        {"plain, its blank lines at the ends dropped", QStringLiteral("\n\nOne\r\rTwo\n\n"), true,
         false, QStringLiteral("One\r\n\r\nTwo")},
        {"blanks", QStringLiteral(" \n\t\n"), false, false, {}},
        {"longer than a mebibyte", QString(1024 * 1024 + 1, u'a'), false, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<SongLyrics> lyrics = songlyrics::fromText(c.text, Origin::Player);
        // ASSERT returns from the whole test on a mismatch, so a wrong found flag ends the loop
        // instead of reading through an empty optional.
        ASSERT_EQ(lyrics.has_value(), c.found);
        if (!lyrics)
            continue;
        // synced holds the caller's text character for character, including its [ar:] tag and
        // trailing line end, so it is compared against the input itself and not a cleaned form.
        EXPECT_EQ(lyrics->synced, c.synced ? c.text : QString());
        EXPECT_EQ(lyrics->plain, c.plain);
        // The origin passed to fromText is handed back unchanged; the enum is compared as an int.
        EXPECT_EQ(int(lyrics->origin), int(Origin::Player));
    }
}

// .lrc before .txt, the ending in any case; a .txt in Windows-1252 or UTF-8 with a mark.
TEST(SongLyrics, TheFileBesideComesLrcFirstInAnyCase)
{
    // Everything lives in one temporary folder that is removed when it leaves scope. The song's
    // content is only a placeholder, and readSidecar works from the song's name.
    QTemporaryDir folder;
    const QString song = folder.filePath(QStringLiteral("My Song.flac"));
    ASSERT_TRUE(writeFile(song, "not read"));
    // Both sidecars end in other cases than lower-case .lrc and .txt, so the match must ignore
    // case. Other.lrc shares the folder but not the base name, and it must not be chosen.
    ASSERT_TRUE(writeFile(folder.filePath(QStringLiteral("My Song.TXT")), "caf\xe9\r\nbar\r\n"));
    ASSERT_TRUE(writeFile(folder.filePath(QStringLiteral("My Song.Lrc")),
                          "[00:01.00]Gr\xc3\xbc\xc3\x9f"
                          "e\n"));
    ASSERT_TRUE(writeFile(folder.filePath(QStringLiteral("Other.lrc")), "[00:01.00]Other\n"));

    // With both .Lrc and .TXT present, the .Lrc wins. The expected Grüße shows its bytes are read
    // as UTF-8. The path reported is the sidecar's own spelling, not a lower-cased one.
    std::optional<SongLyrics> lyrics = songlyrics::readSidecar(song);
    ASSERT_TRUE(lyrics);
    EXPECT_EQ(lyrics->synced, QStringLiteral("[00:01.00]Grüße\n"));
    EXPECT_EQ(lyrics->plain, QStringLiteral("Grüße"));
    EXPECT_EQ(lyrics->path, folder.filePath(QStringLiteral("My Song.Lrc")));
    EXPECT_EQ(int(lyrics->origin), int(Origin::Sidecar));

    // With the .Lrc gone the .TXT comes next. Its single-byte é is read as Windows-1252, and its
    // CRLF endings and final line end come back as "café\r\nbar", with no synced text.
    ASSERT_TRUE(QFile::remove(folder.filePath(QStringLiteral("My Song.Lrc"))));
    lyrics = songlyrics::readSidecar(song);
    ASSERT_TRUE(lyrics);
    EXPECT_EQ(lyrics->synced, QString());
    EXPECT_EQ(lyrics->plain, QStringLiteral("café\r\nbar"));

    // Rewritten with a UTF-8 byte order mark, the same file now decodes as UTF-8, and the mark
    // does not show in the text.
    ASSERT_TRUE(writeFile(folder.filePath(QStringLiteral("My Song.TXT")), "\xef\xbb\xbf"
                                                                          "caf\xc3\xa9\n"));
    lyrics = songlyrics::readSidecar(song);
    ASSERT_TRUE(lyrics);
    EXPECT_EQ(lyrics->plain, QStringLiteral("café"));

    // A song with no sidecar of its own gives nullopt, even though other lyric files sit in the
    // folder.
    EXPECT_FALSE(songlyrics::readSidecar(folder.filePath(QStringLiteral("Nothing.flac"))));
}

// A pipe would hold the read for ever, a device may do something when opened, a folder is no
// text, and more than a mebibyte is no song's lyrics: each is passed over, never opened.
TEST(SongLyrics, WhatIsNoRegularFileOrTooLargeIsPassedOver)
{
    QTemporaryDir folder;
    const QString song = folder.filePath(QStringLiteral("song.mp3"));
    ASSERT_TRUE(writeFile(song, "not read"));
    // Four candidates that differ only in the case of .lrc are each made unusable: a FIFO, a
    // directory, a symbolic link whose target is a character device, and a regular file one byte
    // past kMaxBytes. Only song.txt is readable, so getting its words back shows that each .lrc
    // spelling was skipped and the search went on past all of them.
    const QByteArray pipe = QFile::encodeName(folder.filePath(QStringLiteral("song.lrc")));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0644), 0);
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("song.LRC"))));
    ASSERT_TRUE(
        QFile::link(QStringLiteral("/dev/zero"), folder.filePath(QStringLiteral("song.Lrc"))));
    ASSERT_TRUE(writeFile(folder.filePath(QStringLiteral("song.lRc")),
                          QByteArray(songlyrics::kMaxBytes + 1, 'a')));
    ASSERT_TRUE(writeFile(folder.filePath(QStringLiteral("song.txt")), "the words"));
    const std::optional<SongLyrics> lyrics = songlyrics::readSidecar(song);
    ASSERT_TRUE(lyrics);
    EXPECT_EQ(lyrics->plain, QStringLiteral("the words"));

    // The song itself a pipe, as a player may be told to play one: no tags are read, and the
    // player's own lyrics are what is left.
    const QString pipeSong = folder.filePath(QStringLiteral("stream.ogg"));
    // This is a FIFO with an audio file name. readTags and readAudioTags both return nullopt; if
    // either waited for a writer, the test would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipeSong).constData(), 0644), 0);
    EXPECT_FALSE(songlyrics::readTags(pipeSong));
    EXPECT_FALSE(readAudioTags(pipeSong));
    TrackHints hints;
    hints.url = QUrl::fromLocalFile(pipeSong).toString();
    hints.asText = QStringLiteral("From the player");
    // ofPlayingSong takes the tag reader as a parameter, and here the real readTags is passed. The
    // pipe has no sidecar and no tags, so the hints' asText is all that is left, which gives the
    // Player origin.
    const std::optional<SongLyrics> played = songlyrics::ofPlayingSong(hints, songlyrics::readTags);
    ASSERT_TRUE(played);
    EXPECT_EQ(int(played->origin), int(Origin::Player));
}

// Tags written by another program, each kind in its own place.
TEST(SongLyrics, EveryKindOfLyricsTagIsRead)
{
    // Two stamps, at 500 ms and 1200 ms, as LRC. The SYLT case gives the same times as
    // milliseconds, 500 and 1200, and must rebuild exactly this text.
    const QString lrc = QStringLiteral("[00:00.50]First line\n[00:01.20]Second line\n");
    struct Case {
        const char *name;
        const char *fixture;
        QJsonObject tags;
        QString synced;
        QString plain;
    };
    // Each case names a fixture and gives the tags as JSON for writeMutagenTags, keyed by tag
    // system: xiph comments, ID3 USLT and SYLT, APE, or MP4. When a timed and an untimed tag are
    // both present, synced comes from the timed one and plain from the untimed words, not from
    // stripping the LRC. In the SYLT case the second entry starts with a line break, which does
    // not survive into the rebuilt LRC.
    const Case cases[] = {
        {"FLAC LYRICS holding LRC",
         "silence.flac",
         {{"xiph", QJsonObject{{"LYRICS", lrc}}}},
         lrc,
         QStringLiteral("First line\r\nSecond line")},
        {"FLAC LYRICS as LRC, UNSYNCEDLYRICS the words",
         "silence.flac",
         {{"xiph", QJsonObject{{"LYRICS", lrc}, {"UNSYNCEDLYRICS", "First\nSecond"}}}},
         lrc,
         QStringLiteral("First\r\nSecond")},
        {"Ogg UNSYNCEDLYRICS",
         "silence.ogg",
         {{"xiph", QJsonObject{{"UNSYNCEDLYRICS", "Only words"}}}},
         {},
         QStringLiteral("Only words")},
        {"Opus LYRICS, plain",
         "silence.opus",
         {{"xiph", QJsonObject{{"LYRICS", "Sung\nhere"}}}},
         {},
         QStringLiteral("Sung\r\nhere")},
        {"MP3 USLT holding LRC",
         "silence.mp3",
         {{"uslt", lrc}},
         lrc,
         QStringLiteral("First line\r\nSecond line")},
        {"MP3 SYLT with USLT",
         "silence.mp3",
         {{"uslt", "Words\nof it"},
          {"sylt", QJsonArray{QJsonArray{500, "First line"}, QJsonArray{1200, "\nSecond line"}}}},
         lrc,
         QStringLiteral("Words\r\nof it")},
        {"MP3 APE Lyrics",
         "silence.mp3",
         {{"ape", QJsonObject{{"Lyrics", "Ape words"}}}},
         {},
         QStringLiteral("Ape words")},
        {"M4A ©lyr", "silence.m4a", {{"mp4", "Apple words"}}, {}, QStringLiteral("Apple words")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        // section(u'.', 1) keeps the text after the fixture's first dot. For example,
        // "silence.flac" becomes "song.flac", so the copy keeps its audio type under a fixed base
        // name.
        const QString song = folder.filePath(QStringLiteral("song.") +
                                             QString::fromLatin1(c.fixture).section(u'.', 1));
        ASSERT_TRUE(
            QFile::copy(fixturePath(QStringLiteral("library/") + QLatin1String(c.fixture)), song));
        // Each fixture starts with no lyrics, so a result after writing can only come from the
        // tags just written.
        EXPECT_FALSE(songlyrics::readTags(song)) << "none before";
        // value_or(AudioTags()) makes a fixture whose tags cannot be read count as having no
        // lyrics, instead of failing here.
        EXPECT_FALSE(readAudioTags(song).value_or(AudioTags()).hasLyrics);
        ASSERT_TRUE(writeMutagenTags(song, c.tags));
        const std::optional<SongLyrics> lyrics = songlyrics::readTags(song);
        ASSERT_TRUE(lyrics);
        EXPECT_EQ(lyrics->synced, c.synced);
        EXPECT_EQ(lyrics->plain, c.plain);
        EXPECT_EQ(int(lyrics->origin), int(Origin::Tags));
        // readAudioTags must set hasLyrics for every tag kind that readTags finds.
        const std::optional<AudioTags> tags = readAudioTags(song);
        ASSERT_TRUE(tags);
        EXPECT_TRUE(tags->hasLyrics) << "a music folder run counts them";
    }
}

// The order is tried in one setup: a .txt beside the song, a LYRICS tag in it, and asText from the
// player. Each source is then taken away in turn.
TEST(SongLyrics, ThePlayingSongIsLookedAtBesideThenInItsTagsThenAtThePlayer)
{
    QTemporaryDir folder;
    // With QUrl::FullyEncoded the blanks and the # become percent escapes, and localPath must turn
    // them back into exactly this path.
    const QString song = folder.filePath(QStringLiteral("Band - Song #1.flac"));
    ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("library/silence.flac")), song));
    ASSERT_TRUE(writeMutagenTags(song, {{"xiph", QJsonObject{{"LYRICS", "In the tags"}}}}));
    ASSERT_TRUE(writeFile(folder.filePath(QStringLiteral("Band - Song #1.txt")), "Beside it"));
    TrackHints hints;
    hints.url = QUrl::fromLocalFile(song).toString(QUrl::FullyEncoded);
    hints.asText = QStringLiteral("From the player");
    ASSERT_TRUE(songlyrics::mayHoldLyrics(hints));
    EXPECT_EQ(songlyrics::localPath(hints), song);

    // While both exist, the .txt beside the song wins over the LYRICS tag. Removing the .txt
    // exposes the tag. Removing the song itself leaves only the hints' asText.
    std::optional<SongLyrics> lyrics = songlyrics::ofPlayingSong(hints, songlyrics::readTags);
    ASSERT_TRUE(lyrics);
    EXPECT_EQ(lyrics->plain, QStringLiteral("Beside it"));
    ASSERT_TRUE(QFile::remove(folder.filePath(QStringLiteral("Band - Song #1.txt"))));
    lyrics = songlyrics::ofPlayingSong(hints, songlyrics::readTags);
    ASSERT_TRUE(lyrics);
    EXPECT_EQ(lyrics->plain, QStringLiteral("In the tags"));
    ASSERT_TRUE(QFile::remove(song));
    lyrics = songlyrics::ofPlayingSong(hints, songlyrics::readTags);
    ASSERT_TRUE(lyrics);
    EXPECT_EQ(lyrics->plain, QStringLiteral("From the player"));

    // Only a local file is looked for; a stream's address is none.
    for (const char *url :
         {"https://radio.example/stream.mp3", "file://server/share/a.flac", "", "not an address"}) {
        SCOPED_TRACE(url);
        TrackHints remote;
        remote.url = QString::fromLatin1(url);
        EXPECT_EQ(songlyrics::localPath(remote), QString());
        EXPECT_FALSE(songlyrics::mayHoldLyrics(remote));
        remote.asText = QStringLiteral("words");
        EXPECT_TRUE(songlyrics::mayHoldLyrics(remote));
    }
}

} // namespace
