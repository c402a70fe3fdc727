/*
 * Checks how lyrics are cut out of a fetched site page and then tidied. For each site, cutLyrics
 * takes that site's rule from kSiteRules and the reply. It returns the cut text, or nothing when a
 * marker is missing, and it changes the reply as it works. tidyLyrics then trims line breaks and
 * blanks from both ends of the cut text. Every expectation carries the fixture or case name, so a
 * failure names its input.
 */
#include "results/cuttingrules.h"

#include "model/siterules.h"

#include "support/fixtures.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

using namespace melvane;
using namespace melvane::test;

namespace {

// The size is passed in, so the QString holds exactly the view's characters, including the CR LF
// pairs and the non-ASCII letters in the expected texts.
QString u16(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

} // namespace

TEST(CuttingRules, EverySiteOnItsOwnPage)
{
    struct Case {
        const char *fixture;
        int index;
        // An empty cut means cutLyrics must return nothing; the tidy step is then skipped for that
        // case.
        std::optional<std::u16string_view> cut; // before tidying
        std::u16string_view tidied;
    };
    // Several fixtures share one rule index, so one rule is checked against both a good page and a
    // broken page.
    const Case cases[] = {
        // "<br>" becomes CR LF, then the bold and italic tags go.
        {"source0.html", 0, u"\r\nHello world\r\n\r\nsecond line\r\n\r\n",
         u"Hello world\r\n\r\nsecond line\r"},
        // LF becomes CR LF, so an existing CR LF becomes CR CR LF; &quot; is a quote.
        {"source1.html", 1, u"\r\nFirst \"line\"\r\nSecond line\r\r\nThird line\r\n",
         u"First \"line\"\r\nSecond line\r\r\nThird line"},
        // One character dropped after the start marker and before the end marker; the <BR>
        // forms, the italic tags, &quot; and the UTF-8 pairs of å, ä and ö.
        {"source2.html", 2, u"Jag såg\r\nHon \"sa\" \r\nnär\r\n\r\nTredje fjörde ",
         u"Jag såg\r\nHon \"sa\" \r\nnär\r\n\r\nTredje fjörde"},
        // Everything from the four characters before "<p>" on is dropped.
        {"source2-paragraph.html", 2, u"Line one\r\nLine two", u"Line one\r\nLine two"},
        // Two characters after the start, four before "</td>"; "<br />" removed.
        {"source4.html", 4, u"First line\r\nSecond line\r\n\r\nThird line\r\n",
         u"First line\r\nSecond line\r\n\r\nThird line"},
        {"source1-unclosed.html", 1, std::nullopt, u""},
        {"not-found.html", 0, std::nullopt, u""},
        {"not-found.html", 4, std::nullopt, u""},
    };
    for (const Case &c : cases) {
        QString reply = fixtureText(QString::fromLatin1(c.fixture));
        ASSERT_FALSE(reply.isEmpty()) << c.fixture;
        // The index picks the rule; cutLyrics gets the reply by reference and may shorten it.
        const std::optional<QString> lyrics = cutLyrics(kSiteRules[c.index].cut, reply);
        ASSERT_EQ(lyrics.has_value(), c.cut.has_value()) << c.fixture;
        if (!lyrics)
            continue;
        EXPECT_EQ(*lyrics, u16(*c.cut)) << c.fixture;
        EXPECT_EQ(tidyLyrics(*lyrics), u16(c.tidied)) << c.fixture;
        // After a successful cut the reply holds nothing, which shows the whole buffer was used
        // up.
        EXPECT_TRUE(reply.isEmpty()) << c.fixture;
    }
}

TEST(CuttingRules, AMissingMarkerLeavesTheReplyAsTheRuleLeftIt)
{
    QString noStart = QStringLiteral("<html>nothing</html>");
    EXPECT_FALSE(cutLyrics(kSiteRules[1].cut, noStart));
    // When the start marker is missing, the reply comes back unchanged.
    EXPECT_EQ(noStart, QStringLiteral("<html>nothing</html>"));

    QString noEnd = QStringLiteral("head<pre>words");
    EXPECT_FALSE(cutLyrics(kSiteRules[1].cut, noEnd));
    // When the start marker is found but the end marker is not, the reply keeps only what follows
    // the start marker: "head<pre>words" becomes "words".
    EXPECT_EQ(noEnd, QStringLiteral("words"));

    QString listing = QStringLiteral("<pre>x</pre>");
    // Rule 3 has no page cut, so any reply gives nothing.
    EXPECT_FALSE(cutLyrics(kSiteRules[3].cut, listing)) << "the listing site has no page rule";
}

// When the characters a rule trims after the start and before the end leave nothing between the
// markers, the result is an empty string, not a missing one.
TEST(CuttingRules, ACutWithoutRoomGivesEmptyText)
{
    struct Case {
        const char *name;
        int index;
        QString reply;
    };
    const QString start2 = QStringLiteral("<p><font size=\"2\" face=\"Verdana\">");
    const Case cases[] = {
        {"source 2 end marker right after the start", 2, start2 + QStringLiteral("x<BR><BR>")},
        {"source 2 <p> within four characters", 2, start2 + QStringLiteral("xab<p>rest x<BR><BR>")},
        {"source 4 end within four characters", 4, QStringLiteral("<td valign=\"top\">..ab</td>")},
    };
    for (const Case &c : cases) {
        QString reply = c.reply;
        const std::optional<QString> lyrics = cutLyrics(kSiteRules[c.index].cut, reply);
        ASSERT_TRUE(lyrics.has_value()) << c.name;
        EXPECT_EQ(*lyrics, QString()) << c.name;
    }
}

TEST(CuttingRules, TidyLyrics)
{
    struct Case {
        const char *name;
        std::u16string_view text;
        std::u16string_view tidied;
    };
    const Case cases[] = {
        {"leading pairs and trailing blanks go, inner pair stays", u"\r\n\r\nab\r\ncd  ",
         u"ab\r\ncd"},
        {"five characters are never tidied", u"\r\nab ", u"\r\nab "},
        {"exactly five characters", u"\r\n\r\n ", u"\r\n\r\n "},
        {"six characters", u"\r\n\r\nab", u"ab"},
        {"lone CR then LF at the start", u"\r\r\n\nwords", u"words"},
        {"CR LF CR LF at the end leaves one CR", u"abcdef\r\n\r\n", u"abcdef\r"},
        {"CR CR then a character", u"abcdef\r\rx", u"abcdef"},
        {"LF then a character", u"abcdef\nx", u"abcdef"},
        {"blanks then CR LF", u"abcdef  \r\n", u"abcdef  "},
        {"a loop runs while five characters remain", u"abc      ", u"abc "},
        {"the start loops have no lower limit", u"\r\n\r\n\r\n\r\n", u""},
    };
    // Texts of five characters or fewer come back untouched. The trailing loop stops once five
    // characters remain, so "abc" followed by six blanks (nine characters) ends as "abc ".
    for (const Case &c : cases)
        EXPECT_EQ(tidyLyrics(u16(c.text)), u16(c.tidied)) << c.name;
}
