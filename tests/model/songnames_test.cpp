/*
 * Checks the songnames helpers that prepare a song's names for comparison. tidyTitle drops notes
 * about the recording, such as remaster, live, edit, mono, a year or a featured artist, and an
 * audio file ending. tidyArtist drops featured artists. splitArtistTitle breaks "artist - title"
 * text, and localFileTitle takes that text from a local file URL. sameSong judges two SongNames
 * alike across case, punctuation, these notes and a small difference in length. Each table puts
 * the names that are cut beside look-alikes that must stay whole.
 */
#include "model/songnames.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

using namespace melvane;

namespace {

TEST(SongNames, TitlesLoseWhatNamesTheRecordingAndNothingElse)
{
    struct Case {
        const char *name;
        const char *given;
        const char *tidied;
    };
    // A note is dropped when it sits in brackets, follows a dash or en dash, or is a feat. or ft.
    // credit. Several notes and an ending can go at once, as in "every kind at once". A title that
    // is only a version word, a title that starts with such a word, a dash between the title's own
    // words, and "feat" inside a longer word all stay.
    const Case cases[] = {
        {"remastered in brackets", "Harbor Lights (Remastered 2011)", "Harbor Lights"},
        {"remaster after a dash", "Song - 2011 Remaster", "Song"},
        {"featured in brackets", "Song (feat. Someone)", "Song"},
        {"featured without brackets", "Song feat. Someone", "Song"},
        {"ft. in square brackets", "Song [ft. Someone]", "Song"},
        {"live after an en dash", "Song \u2013 Live at the Hall", "Song"},
        {"radio edit", "Song (Radio Edit)", "Song"},
        {"single version", "Song - Single Version", "Song"},
        {"mono and a year", "Song (Mono) [1967]", "Song"},
        {"deluxe", "Song (Deluxe Edition)", "Song"},
        {"demo", "Song - Demo", "Song"},
        {"audio file ending", "Northern Glass.mp3", "Northern Glass"},
        {"ending in capitals", "Northern Glass.FLAC", "Northern Glass"},
        {"every kind at once", "Song (feat. A) - 2009 Remaster.ogg", "Song"},
        // Names that must stay whole.
        {"live is the title's own word", "Live and Let Die", "Live and Let Die"},
        {"remaster is the title's own word", "Remaster Me", "Remaster Me"},
        {"a dash between words of the title", "Dash - Dash", "Dash - Dash"},
        {"brackets of the title's own", "Song (Part Two)", "Song (Part Two)"},
        {"a number title", "1999", "1999"},
        {"nothing but a version word", "(Live)", "(Live)"},
        {"a word that holds feat", "Defeat Me", "Defeat Me"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(songnames::tidyTitle(QString::fromUtf8(c.given)), QString::fromUtf8(c.tidied));
    }
}

TEST(SongNames, ArtistsLoseFeaturedArtists)
{
    struct Case {
        const char *name;
        const char *given;
        const char *tidied;
    };
    // A credit word inside a name, as in Daft, is no mark, and a mark with no artist before it
    // leaves the text unchanged.
    const Case cases[] = {
        {"feat.", "Band feat. Someone", "Band"},
        {"ft.", "Band ft. Someone", "Band"},
        {"featuring", "Band Featuring Someone Else", "Band"},
        {"in brackets", "Band (feat. Someone)", "Band"},
        {"a plain artist", "Band", "Band"},
        {"an artist whose name holds ft", "Daft Punk", "Daft Punk"},
        {"nothing before the mark", "feat. Someone", "feat. Someone"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(songnames::tidyArtist(QString::fromUtf8(c.given)), QString::fromUtf8(c.tidied));
    }
}

TEST(SongNames, ATitleOfArtistAndSongIsSplit)
{
    struct Case {
        const char *name;
        const char *given;
        bool split;
        const char *artist;
        const char *title;
    };
    // A leading track number followed by a dash or a dot is dropped when an artist and a title
    // follow, and so is a file ending. With only a number and a title, the number is taken as the
    // artist. The separator needs blanks around it and text on both sides. When no split is made,
    // both out strings are left empty.
    const Case cases[] = {
        {"file name from a player", "Aurora Lane - Northern Glass.mp3", true, "Aurora Lane",
         "Northern Glass"},
        {"track number first", "01 - Aurora Lane - Northern Glass", true, "Aurora Lane",
         "Northern Glass"},
        {"track number with a dot", "07. Aurora Lane - Northern Glass.flac", true, "Aurora Lane",
         "Northern Glass"},
        {"a number and a title only", "02 - Copper", true, "02", "Copper"},
        {"no separator", "Northern Glass", false, "", ""},
        {"a hyphen inside a word", "Jay-Z", false, "", ""},
        {"nothing on one side", " - Northern Glass", false, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString artist;
        QString title;
        EXPECT_EQ(songnames::splitArtistTitle(QString::fromUtf8(c.given), &artist, &title),
                  c.split);
        EXPECT_EQ(artist, QString::fromUtf8(c.artist));
        EXPECT_EQ(title, QString::fromUtf8(c.title));
    }
}

TEST(SongNames, ALocalFileNamesItsSongAndNothingElseDoes)
{
    // A file URL gives its decoded file name with no folder and no ending, each %20 becoming a
    // blank. Any other scheme, or an empty string, gives an empty title.
    EXPECT_EQ(songnames::localFileTitle(
                  QStringLiteral("file:///music/Aurora%20Lane%20-%20Northern%20Glass.mp3")),
              QStringLiteral("Aurora Lane - Northern Glass"));
    EXPECT_EQ(songnames::localFileTitle(QStringLiteral("https://radio.example/stream.mp3")),
              QString());
    EXPECT_EQ(songnames::localFileTitle(QString()), QString());
}

TEST(SongNames, OneSongUnderItsEverydayNames)
{
    struct Case {
        const char *name;
        SongNames a;
        SongNames b;
        bool same;
    };
    // Lengths are in seconds. 200 and 202 match but 200 and 203 do not, and 0 counts as unknown
    // and matches any length. Two names with no title are never the same song.
    const Case cases[] = {
        {"equal", {"Some Band", "Hello", 0}, {"Some Band", "Hello", 0}, true},
        {"case, spaces and punctuation",
         {"Sigur R\u00f3s", "Hopp\u00edpolla!", 0},
         {"sigur r\u00f3s", "Hopp\u00ed-polla", 0},
         true},
        {"remastered and clean",
         {"Harbor Lights Band", "Harbor Lights (Remastered 2011)", 0},
         {"harbor lights band", "Harbor Lights", 0},
         true},
        {"featured artist",
         {"Band feat. Someone", "Song", 0},
         {"Band", "Song (feat. Someone)", 0},
         true},
        {"lengths within 2 s", {"Band", "Song", 200}, {"Band", "Song", 202}, true},
        {"one length unknown", {"Band", "Song", 200}, {"Band", "Song", 0}, true},
        {"lengths 3 s apart", {"Band", "Song", 200}, {"Band", "Song", 203}, false},
        {"another song", {"Band", "Song", 0}, {"Band", "Other Song", 0}, false},
        {"another artist", {"Band", "Song", 0}, {"Other Band", "Song", 0}, false},
        {"no title", {"Band", "", 0}, {"Band", "", 0}, false},
    };
    // Each pair is checked both ways, so the answer must not depend on which song comes first.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(songnames::sameSong(c.a, c.b), c.same);
        EXPECT_EQ(songnames::sameSong(c.b, c.a), c.same);
    }
}

} // namespace
