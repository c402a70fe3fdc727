#pragma once

#include <array>
#include <span>
#include <string_view>

namespace melvane {

// How a source is asked and how its answer is read.
enum class SourceKind {
    Page,    // one page over HTTP/1.0, one cut
    Listing, // a listing of matches whose song pages are fetched one at a time
    Api,     // JSON over HTTPS
    Local,   // the playing song's own lyrics: beside it, in its tags, or from its player
};

// One step of turning a name into its part of a site's path.
struct NameStep {
    enum Kind { Replace, Percent, LowerCase, RemoveDigits } kind = Replace;
    std::u16string_view from;
    std::u16string_view to; // Replace only; empty removes
};

constexpr NameStep swapStep(std::u16string_view from, std::u16string_view to)
{
    return {NameStep::Replace, from, to};
}
constexpr NameStep dropStep(std::u16string_view from)
{
    return {NameStep::Replace, from, {}};
}
// The character as "%" and its upper-case hexadecimal Windows-1252 code.
constexpr NameStep percentStep(std::u16string_view from)
{
    return {NameStep::Percent, from, {}};
}
constexpr NameStep lowerCaseStep()
{
    return {NameStep::LowerCase, {}, {}};
}
constexpr NameStep removeDigitsStep()
{
    return {NameStep::RemoveDigits, {}, {}};
}

// One step of turning a cut HTML fragment into plain text.
struct CutStep {
    std::u16string_view from;
    std::u16string_view to;
    bool cutBeforeParagraph = false; // drop "<p>", the four characters before it and the rest
};

// Where a page site's lyrics stand in its page, and how they become text.
struct CutRule {
    std::u16string_view startMarker;
    int skipAfterStart = 0; // characters dropped right after the start marker
    std::u16string_view endMarker;
    int dropBeforeEnd = 0; // characters dropped right before the end marker
    std::span<const CutStep> steps;
};

// Everything the program knows of one source, in one place: how it is asked, how its answer is
// cut, where it is unless the deployment says otherwise, and the box that turns it on.
struct SiteRule {
    SourceKind kind = SourceKind::Page;
    const char *enableBox = nullptr; // the search window's box that enables it; none: always on
    int settingsLine = 0;            // the line of settings.ini that keeps that box; 0: none
    const char *defaultHost = "";    // host[:port]; ".invalid" until a deployment names it
    const char *defaultLabel = "";
    // FIRST, ARTIST, SONG and THESONG are filled by the request builder.
    std::u16string_view pathTemplate;
    std::span<const NameStep> artistSteps;
    std::span<const NameStep> songSteps;
    CutRule cut; // a page site's
};

namespace siterules {

constexpr std::u16string_view kLineEnd = u"\r\n";

inline constexpr std::array kSource0Artist{swapStep(u" ", u"-")};
inline constexpr std::array kSource0Song{swapStep(u" ", u"-"), dropStep(u",")};
inline constexpr std::array kSource0Cut{CutStep{u"<br>", kLineEnd}, CutStep{u"<b>", u""},
                                        CutStep{u"</b>", u""}, CutStep{u"<i>", u""},
                                        CutStep{u"</i>", u""}};

inline constexpr std::array kSource1Artist{percentStep(u"å"), percentStep(u"ä"), percentStep(u"ö"),
                                           swapStep(u" ", u"-")};
inline constexpr std::array kSource1Song{percentStep(u"å"), percentStep(u"ä"),    percentStep(u"ö"),
                                         dropStep(u"'"),    swapStep(u" ", u"-"), dropStep(u"."),
                                         dropStep(u",")};
inline constexpr std::array kSource1Cut{CutStep{u"\n", kLineEnd}, CutStep{u"&quot;", u"\""},
                                        CutStep{u"<i>", u""}, CutStep{u"</i>", u""}};

inline constexpr std::array kSource2Artist{dropStep(u" "), lowerCaseStep(), dropStep(u"å"),
                                           dropStep(u"ä"), dropStep(u"ö")};
inline constexpr std::array kSource2Song{
    dropStep(u" "), lowerCaseStep(),    dropStep(u"å"), dropStep(u"ä"), dropStep(u"ö"),
    dropStep(u"'"), removeDigitsStep(), dropStep(u"-"), dropStep(u"."), dropStep(u",")};
inline constexpr std::array kSource2Cut{
    CutStep{u"<br>", kLineEnd},   CutStep{u"<p>", u"", true}, CutStep{u"\r\n\n", kLineEnd},
    CutStep{u"<BR>\n", kLineEnd}, CutStep{u"<BR>", kLineEnd}, CutStep{u"BR>\n", u""},
    CutStep{u"BR>", u""},         CutStep{u"<i>", kLineEnd},  CutStep{u"</i>", kLineEnd},
    CutStep{u"&quot;", u"\""},    CutStep{u"Ã¥", u"å"},       CutStep{u"Ã¤", u"ä"},
    CutStep{u"Ã¶", u"ö"}};

inline constexpr std::array kSource3Song{swapStep(u" ", u"+"), percentStep(u"å"), percentStep(u"ä"),
                                         percentStep(u"ö"), percentStep(u",")};

// Both names take the same twelve steps.
inline constexpr std::array kSource4Name{
    lowerCaseStep(),      swapStep(u"å", u"a"), swapStep(u"ä", u"a"), swapStep(u"ö", u"o"),
    dropStep(u"("),       dropStep(u")"),       dropStep(u","),       dropStep(u"."),
    swapStep(u" ", u"-"), dropStep(u"~"),       dropStep(u"'"),       dropStep(u"?")};
inline constexpr std::array kSource4Cut{CutStep{u"<br />", u""}};

} // namespace siterules

// The program's sources, in the order of their indices, of their boxes and of their records in
// a cache file. The number of sources and which one is which are read from here and nowhere
// else.
inline constexpr std::array kSiteRules{
    SiteRule{SourceKind::Page,
             "Check1",
             7,
             "lyricvault.invalid",
             "LyricVault",
             u"/Lyrics/FIRST/ARTIST/SONG.html",
             siterules::kSource0Artist,
             siterules::kSource0Song,
             {u"</h1></font></a><br><br><font size=\"2\" face=\"Courier New, Courier, mono\" "
              u"color=\"#000000\">",
              0, u"</font><br>&nbsp;</td></tr></table></td>", 0, siterules::kSource0Cut}},
    SiteRule{SourceKind::Page,
             "Check2",
             8,
             "songtexts.invalid",
             "SongTexts",
             u"/lyrics/ARTIST/SONG.html",
             siterules::kSource1Artist,
             siterules::kSource1Song,
             {u"<pre>", 0, u"</pre>", 0, siterules::kSource1Cut}},
    SiteRule{SourceKind::Page,
             "Check3",
             9,
             "versefinder.invalid",
             "VerseFinder",
             u"/FIRST/ARTISTlyrics/SONGlyrics.html",
             siterules::kSource2Artist,
             siterules::kSource2Song,
             {u"<p><font size=\"2\" face=\"Verdana\">", 1, u"<BR><BR>", 1, siterules::kSource2Cut}},
    SiteRule{SourceKind::Listing,
             "Check4",
             10,
             "lyricindex.invalid",
             "LyricIndex",
             u"/cgi-exe/am.cgi?s=THESONG&l=song&a=search&p=1",
             {},
             siterules::kSource3Song,
             {}},
    SiteRule{SourceKind::Page,
             "Check7",
             25,
             "wordsheets.invalid",
             "WordSheets",
             u"/FIRST/ARTIST/SONG.html",
             siterules::kSource4Name,
             siterules::kSource4Name,
             {u"<td valign=\"top\">", 2, u"</td>", 4, siterules::kSource4Cut}},
    SiteRule{SourceKind::Api, "Check9", 27, "lrclib.net:443", "LRCLIB", u"/api/get", {}, {}, {}},
    // Asked first when the player names a local file or publishes lyrics; it asks no one, so it
    // has no box, and what it finds is never cached (the file is its own cache).
    SiteRule{SourceKind::Local, nullptr, 0, "", "This file", {}, {}, {}, {}},
};

inline constexpr int kSourceCount = int(kSiteRules.size());
// The most sources a table may hold; the program's own come first.
inline constexpr int kMaxSources = 16;
static_assert(kSourceCount <= kMaxSources);

constexpr int indexOfKind(SourceKind kind)
{
    for (int i = 0; i < kSourceCount; ++i) {
        if (kSiteRules[i].kind == kind)
            return i;
    }
    return -1;
}

// The program's listing site and LRCLIB: their places in settings.ini and the cache file are
// fixed.
inline constexpr int kListingSource = indexOfKind(SourceKind::Listing);
static_assert(kListingSource >= 0, "one source is the listing");
inline constexpr int kLrclibSource = indexOfKind(SourceKind::Api);
static_assert(kLrclibSource >= 0, "one source is LRCLIB");
// The cache file's records are numbered by source: the program's own song comes after them.
inline constexpr int kLocalSource = indexOfKind(SourceKind::Local);
static_assert(kLocalSource > kLrclibSource, "the song's own lyrics come after every record");

} // namespace melvane
