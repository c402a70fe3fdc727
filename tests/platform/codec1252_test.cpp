/*
 * Checks codec1252 in both directions. All 256 byte values survive a round trip. Bytes 0x80 to
 * 0x9F decode to the Windows-1252 characters rather than Latin-1, and the five undefined bytes
 * keep their own code point. Any character without a byte encodes to a single '?', a surrogate
 * pair counting as one character.
 */
#include "platform/codec1252.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

using namespace melvane;

TEST(Codec1252, EveryByteSurvivesARoundTrip)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = codec1252::toUnicode(all);
    // One character per byte: no byte may expand into several characters or be dropped.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(codec1252::fromUnicode(text), all);
}

TEST(Codec1252, DecodesTheWindowsRangeNotLatin1)
{
    EXPECT_EQ(codec1252::toUnicode("\x80"), QString(QChar(0x20AC)));
    EXPECT_EQ(codec1252::toUnicode("\x92\x9f"), QString::fromUtf16(u"\u2019\u0178"));
    EXPECT_EQ(codec1252::toUnicode("S\xe5nger"), QString::fromUtf16(u"Sånger"));
    // Undefined bytes keep their number.
    EXPECT_EQ(codec1252::toUnicode("\x81\x8d\x8f\x90\x9d"),
              QString::fromUtf16(u"\u0081\u008d\u008f\u0090\u009d"));
}

TEST(Codec1252, CharactersWithoutAByteBecomeOneQuestionMarkEach)
{
    struct Case {
        const char *name;
        std::u16string_view text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"ascii", u"Hello, World", "Hello, World"},
        {"latin", u"Grön åäö", "Gr\xf6n \xe5\xe4\xf6"},
        {"euro and quotes", u"€ “x”", "\x80 \x93x\x94"},
        {"cjk", u"日本", "??"},
        {"surrogate pair", u"a\U0001F3B5b", "a?b"},
        {"lone surrogate", std::u16string_view(u"a\xD800z", 3), "a?z"},
        {"above 0xFF without a byte", u"\u0100\u2014", "?\x97"},
    };
    for (const Case &c : cases) {
        // The view is built with an explicit length so the lone-surrogate case passes exactly
        // three code units.
        EXPECT_EQ(codec1252::fromUnicode(QStringView(c.text.data(), qsizetype(c.text.size()))),
                  c.bytes)
            << c.name;
    }
}
