/*
 * Checks how requests to the lyrics sites are built. buildRequestPath fills each kSiteRules
 * entry's template with the artist and song. Each rule applies its own casing, removals,
 * separators and percent-coding, and the song's placeholder comes from the template, not from the
 * typed names. percentCode gives a character's Windows-1252 byte in hex, and buildRequest wraps a
 * path in a fixed HTTP/1.0 request.
 */
#include "search/requestbuilder.h"

#include "model/siterules.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

using namespace melvane;

namespace {

// Takes the view's length explicitly, since a u16string_view need not end in NUL.
QString u16(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

} // namespace

// Example for source 0: "Some Band" / "Hello, World" gives first letter "s", spaces as '-', the
// comma dropped, so /Lyrics/s/Some-Band/Hello-World.html. In source 3's query, å becomes %E5, the
// comma %2C and the space '+'.
TEST(RequestBuilder, PathsOfEverySource)
{
    struct Case {
        const char *name;
        int index;
        std::u16string_view artist;
        std::u16string_view song;
        std::u16string_view path;
    };
    const Case cases[] = {
        {"source 0 example", 0, u"Some Band", u"Hello, World",
         u"/Lyrics/s/Some-Band/Hello-World.html"},
        {"source 1 letters", 1, u"Björk Å", u"Så, it's a.b", u"/lyrics/Bj%F6rk-Å/S%E5-its-ab.html"},
        {"source 1 upper case stays", 1, u"ÖBand", u"x", u"/lyrics/ÖBand/x.html"},
        {"source 2 example", 2, u"The Quux", u"Track 9 - Live",
         u"/t/thequuxlyrics/tracklivelyrics.html"},
        {"source 2 lowers before removing", 2, u"ÅÄÖ Band", u"Ö's 1.2,3",
         u"/å/bandlyrics/slyrics.html"},
        {"source 3 example", 3, u"Anyone", u"Sånger, nya",
         u"/cgi-exe/am.cgi?s=S%E5nger%2C+nya&l=song&a=search&p=1"},
        {"source 4 example", 4, u"Grön (live)", u"It's a Test", u"/g/gron-live/its-a-test.html"},
        {"source 4 first before rules", 4, u"äbc", u"a~b?", u"/ä/abc/ab.html"},
        {"source 0 SONG inside the artist", 0, u"SONGbird", u"Tune",
         u"/Lyrics/s/Tunebird/SONG.html"},
        {"source 1 SONG inside the artist", 1, u"My SONG", u"Tune", u"/lyrics/My-Tune/SONG.html"},
        {"source 0 THESONG as the artist", 0, u"THESONG", u"x", u"/Lyrics/t/THEx/SONG.html"},
        {"source 1 THESONG as the artist", 1, u"THESONG", u"x", u"/lyrics/THEx/SONG.html"},
        {"source 3 THESONG as the song", 3, u"Anyone", u"THESONG",
         u"/cgi-exe/am.cgi?s=THESONG&l=song&a=search&p=1"},
        {"other letters pass", 0, u"Ærø", u"Ñu", u"/Lyrics/æ/Ærø/Ñu.html"},
        {"control characters dropped", 0, u"A\r\nB", u"C\tD\x01", u"/Lyrics/a/AB/CD.html"},
        // The song's placeholder is the template's: an artist called THESONG is no listing.
        {"source 0 THESONG as the artist", 0, u"THESONG", u"x", u"/Lyrics/t/THEx/SONG.html"},
        {"source 1 THESONG as the artist", 1, u"THESONG", u"x", u"/lyrics/THEx/SONG.html"},
        {"source 3 THESONG as the song", 3, u"a", u"THESONG",
         u"/cgi-exe/am.cgi?s=THESONG&l=song&a=search&p=1"},
    };
    // c.index picks the rules entry, so it must be a valid index into kSiteRules.
    for (const Case &c : cases)
        EXPECT_EQ(buildRequestPath(kSiteRules[c.index], u16(c.artist), u16(c.song)), u16(c.path))
            << c.name;
}

// The hex has no zero padding: '\n' (0x0A) gives "%A". U+20AC, the euro sign, is byte 0x80 in
// Windows-1252.
TEST(RequestBuilder, PercentCodeIsTheWindows1252Byte)
{
    EXPECT_EQ(percentCode(QChar(u'å')), QStringLiteral("%E5"));
    EXPECT_EQ(percentCode(QChar(u'ä')), QStringLiteral("%E4"));
    EXPECT_EQ(percentCode(QChar(u'ö')), QStringLiteral("%F6"));
    EXPECT_EQ(percentCode(QChar(u',')), QStringLiteral("%2C"));
    EXPECT_EQ(percentCode(QChar(u'\n')), QStringLiteral("%A"));
    EXPECT_EQ(percentCode(QChar(0x20AC)), QStringLiteral("%80"));
}

// Each line ends in CRLF and a blank line ends the request. The user agent and host are copied in
// as given, port included.
TEST(RequestBuilder, RequestLinesByteForByte)
{
    EXPECT_EQ(buildRequest(QStringLiteral("/a/b.html"), QStringLiteral("ab Cd4"),
                           QStringLiteral("lyrics.example:8080")),
              QStringLiteral("GET /a/b.html HTTP/1.0\r\n"
                             "Accept: text/html, text/plain\r\n"
                             "Accept-Encoding: text/html, text/plain\r\n"
                             "Accept-Language: en\r\n"
                             "User-Agent: ab Cd4\r\n"
                             "Host: lyrics.example:8080\r\n"
                             "Connection: Close\r\n"
                             "\r\n"));
}
