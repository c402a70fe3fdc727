#include "model/settingsrecord.h"

#include "model/settingsfile.h"

#include <gtest/gtest.h>

using namespace melvane;

namespace {

// A file as the program writes it: the search window at 2000/2000 twips, the lyrics window
// 9270 by 8685 at 3500/2000, sources 0, 1, 2 and 4 on and 3 half, high relevancy only, sorting
// and pop-up on, the splash skipped, Verdana bold 10, autostart off.
const QByteArray kFile = " 2000 \r\n 2000 \r\n 9270 \r\n 8685 \r\n 2000 \r\n 3500 \r\n 1\r\n 1\r\n"
                         " 1\r\n 2\r\n 1\r\n 1\r\n 0\r\n 1\r\n 0\r\n 0\r\n 0\r\n 1\r\nVerdana\r\n"
                         "True\r\nFalse\r\n 10\r\nFalse\r\nFalse\r\n 1\r\n 0\r\n";

QList<QString> linesOf(const QByteArray &bytes)
{
    // kFile is Latin-1 text, so fromLatin1 turns each byte into one character before splitting.
    return settingsfile::splitLines(QString::fromLatin1(bytes));
}

TEST(SettingsRecord, ReadsEveryLineIntoItsFieldAndWritesTheSameBytes)
{
    const SettingsRecord record = SettingsRecord::decode(linesOf(kFile));
    EXPECT_EQ(record.searchTop, 2000);
    EXPECT_EQ(record.lyricsWidth, 9270);
    EXPECT_EQ(record.lyricsLeft, 3500);
    EXPECT_EQ(record.sources[3], BoxState::Partial);
    EXPECT_EQ(record.sources[4], BoxState::Checked);
    EXPECT_EQ(record.onlyHighRelevancy, BoxState::Checked);
    EXPECT_EQ(record.sortByRelevancy, true);
    EXPECT_EQ(record.autoget, false);
    EXPECT_EQ(record.skipSplash, true);
    EXPECT_EQ(record.fontName, QStringLiteral("Verdana"));
    EXPECT_EQ(record.fontBold, true);
    EXPECT_EQ(record.fontSize, 10.0f);
    EXPECT_EQ(record.autostart, false);
    EXPECT_FALSE(record.sources[kLrclibSource]) << "a file of 26 lines says nothing of LRCLIB";
    EXPECT_FALSE(record.globalOffsetMs) << "nor of a timing fix for every song";
    // Encoding the 26 decoded lines gives the same bytes plus two lines: LRCLIB's box ticked as 1
    // and an offset of 0.
    EXPECT_EQ(settingsfile::encode(record.encode()), kFile + " 1\r\n 0\r\n")
        << "and LRCLIB is ticked, no song's timing moved";
    QList<QString> lines = linesOf(kFile);
    lines.append(QStringLiteral(" 2"));
    EXPECT_EQ(SettingsRecord::decode(lines).sources[kLrclibSource], BoxState::Unchecked)
        << "line 27 is ticked only by 1";
}

TEST(SettingsRecord, UnusableOrMissingLinesLeaveTheirFieldEmpty)
{
    struct Case {
        const char *name;
        int line;
        const char *text;
        std::function<bool(const SettingsRecord &)> empty;
    };
    // Each case puts one unusable value on a 1-based line and checks that the field for that line
    // comes out empty. The values are a coordinate of 1e9, a negative width, a box state of 3, a
    // truth that is neither True nor False, and a font size of 0 or 4096.
    const Case cases[] = {
        {"a place off every screen", 1, " 1e9 ", [](auto &r) { return !r.searchTop; }},
        {"a negative size", 3, "-5 ", [](auto &r) { return !r.lyricsWidth; }},
        {"a box state of 3", 7, " 3", [](auto &r) { return !r.sources[0]; }},
        {"a truth that is a word", 20, "Maybe", [](auto &r) { return !r.fontBold; }},
        {"a font size of 0", 22, " 0", [](auto &r) { return !r.fontSize; }},
        {"a font size too large", 22, " 4096", [](auto &r) { return !r.fontSize; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QString> lines = linesOf(kFile);
        lines[c.line - 1] = QString::fromLatin1(c.text);
        EXPECT_TRUE(c.empty(SettingsRecord::decode(lines)));
    }

    // A two-line file fills the two search window fields and leaves every later field empty, the
    // font name included, instead of failing.
    const SettingsRecord shortFile = SettingsRecord::decode(linesOf(" 10 \r\n 20 \r\n"));
    EXPECT_EQ(shortFile.searchLeft, 20);
    EXPECT_FALSE(shortFile.lyricsWidth);
    EXPECT_FALSE(shortFile.sources[4]);
    EXPECT_FALSE(shortFile.fontName);
}

// Line 28, after LRCLIB's box: milliseconds, held within an hour either way; what is no number
// is no fix at all.
TEST(SettingsRecord, TheTimingFixForEverySongIsLine28)
{
    struct Case {
        const char *name;
        const char *line;
        qint64 read;
        const char *written;
    };
    // The offset is rounded to the nearest millisecond, so 250.6 gives 251, and held within
    // ±3600000. Text that is no finite number, including 1e999, which overflows, reads as 0. A
    // value that is not negative is written with a leading blank, as in the rest of the file.
    const Case cases[] = {
        {"earlier", " 300", 300, " 300"},
        {"later", "-1200", -1200, "-1200"},
        {"none", " 0", 0, " 0"},
        {"a fraction rounds", " 250.6", 251, " 251"},
        {"more than an hour", " 99999999", 3600000, " 3600000"},
        {"less than an hour back", "-4e9", -3600000, "-3600000"},
        {"no number", "soon", 0, " 0"},
        {"empty", "", 0, " 0"},
        {"past any number", " 1e999", 0, " 0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QString> lines = linesOf(kFile);
        lines << QStringLiteral(" 1") << QString::fromLatin1(c.line);
        const SettingsRecord record = SettingsRecord::decode(lines);
        EXPECT_EQ(record.globalOffsetMs, c.read);
        EXPECT_EQ(settingsfile::encode(record.encode()),
                  kFile + " 1\r\n" + QByteArray(c.written) + "\r\n");
    }
}

// Lines 29 to 40, the desktop line: each read by its own rule, what cannot be used left to the
// line's first look; written back whole.
TEST(SettingsRecord, TheDesktopLineLinesAreReadOneByOne)
{
    struct Case {
        const char *name;
        QList<const char *> lines; // 29 on
        bool wanted;
        std::optional<QRect> geometry;
        std::optional<QString> sung;
        std::optional<bool> locked;
        const char *written; // lines 29 on
    };
    const Case cases[] = {
        {"all of them",
         {" 1", " 10", " 20", " 300", " 40", "Sans", " 20", "#ff112233", "#FF8000", "#80000000",
          " 0", " 1"},
         true,
         QRect(10, 20, 300, 40),
         QStringLiteral("#FF8000"),
         false,
         " 1\r\n 10\r\n 20\r\n 300\r\n 40\r\nSans\r\n 20\r\n#ff112233\r\n#FF8000\r\n"
         "#80000000\r\n 0\r\n 1\r\n"},
        {"only the first",
         {" 1"},
         true,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         " 1\r\n 0\r\n 0\r\n 0\r\n 0\r\n\r\n 0\r\n\r\n\r\n\r\n 1\r\n 1\r\n"},
        {"no size, a place far off, colours that are none",
         {" 0", "-5", " 1e9", " 0", " 40", "", "big", "red", "#12345", "#gg000000", " 1", " 0"},
         false,
         std::nullopt,
         std::nullopt,
         true,
         " 0\r\n 0\r\n 0\r\n 0\r\n 0\r\n\r\n 0\r\n\r\n\r\n\r\n 1\r\n 0\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QString> lines = linesOf(kFile);
        lines << QStringLiteral(" 1") << QStringLiteral(" 0");
        for (const char *line : c.lines)
            lines << QString::fromLatin1(line);
        const SettingsRecord record = SettingsRecord::decode(lines);
        EXPECT_EQ(record.desktopLine.wanted.value_or(false), c.wanted);
        EXPECT_EQ(record.desktopLine.geometry, c.geometry);
        EXPECT_EQ(record.desktopLine.sungColour, c.sung);
        EXPECT_EQ(record.desktopLine.locked, c.locked);
        EXPECT_EQ(settingsfile::encode(record.encode()),
                  kFile + " 1\r\n 0\r\n" + QByteArray(c.written));
    }
}

TEST(SettingsRecord, AnEmptyFontLineIsKeptAsTheName)
{
    QList<QString> lines = linesOf(kFile);
    lines[18].clear();
    EXPECT_EQ(SettingsRecord::decode(lines).fontName, QString());
}

} // namespace
