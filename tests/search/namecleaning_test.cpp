#include "search/namecleaning.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

using namespace melvane;

TEST(NameCleaning, RemovesTheNineFileNameCharactersOnly)
{
    EXPECT_EQ(cleanName(QStringLiteral("a\\b/c:d*e?f\"g<h>i|j")), QStringLiteral("abcdefghij"));
    EXPECT_EQ(cleanName(QStringLiteral("  a?b  ")), QStringLiteral("  ab  "));
    // A name made only of removed characters becomes empty.
    EXPECT_EQ(cleanName(QStringLiteral("?\\*")), QString());
    EXPECT_EQ(cleanName(QString::fromUtf16(u"Grön (live) & 'x'")),
              QString::fromUtf16(u"Grön (live) & 'x'"));
    // A NUL character is not one of the nine.
    EXPECT_EQ(cleanName(QString(QChar(0))).size(), 1);
}

TEST(NameCleaning, TrimsOnlyTheSpaceCharacter)
{
    EXPECT_EQ(trimSpaces(QStringLiteral("  ab  ")), QStringLiteral("ab"));
    EXPECT_EQ(trimSpaces(QStringLiteral("   ")), QString());
    EXPECT_EQ(trimSpaces(QStringLiteral("\ta b\t")), QStringLiteral("\ta b\t"));
    EXPECT_EQ(trimSpaces(QStringLiteral(" a  b ")), QStringLiteral("a  b"));
}
