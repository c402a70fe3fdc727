/*
 * Checks escapedFileName and isTextFileName on the same byte strings: the text flag is false
 * exactly where an escape shows up in the expected result.
 */
#include "platform/reporttext.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

using namespace melvane;

namespace {

// A file name's bytes as the report shows them: UTF-8 as its text, every other byte as \xNN.
TEST(ReportText, AFileNameThatIsNotUtf8IsShownByItsBytes)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *shown; // UTF-8
        bool text;
    };
    // Each invalid case breaks a different UTF-8 rule. The last case shows that an encoded U+FFFD
    // already in the name is kept as text and not counted as invalid.
    const Case cases[] = {
        {"plain", "song.mp3", "song.mp3", true},
        {"accents",
         "Gr\xc3\xbc\xc3\x9f"
         "e.mp3",
         "Gr\xc3\xbc\xc3\x9f"
         "e.mp3",
         true},
        {"a Latin-1 byte", "b\xff.ogg", "b\\xFF.ogg", false},
        {"an overlong slash",
         "a\xc0\xaf"
         "b",
         "a\\xC0\\xAF"
         "b",
         false},
        {"a surrogate", "\xed\xa0\x80x", "\\xED\\xA0\\x80x", false},
        {"cut short at the end", "a\xe2\x82", "a\\xE2\\x82", false},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80", false},
        {"a replacement character of its own", "\xef\xbf\xbd", "\xef\xbf\xbd", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(escapedFileName(c.bytes), QString::fromUtf8(c.shown));
        EXPECT_EQ(isTextFileName(c.bytes), c.text);
    }
}

} // namespace
