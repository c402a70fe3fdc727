/*
 * Builds the program's windows inside the test process around a temporary home and checks how
 * saveSettings and loadSettings carry settings.ini from one start to the next. Program wires
 * scripted prompts, a recording shell, an Autostart aimed at a folder under home, a SearchEngine
 * and a SearchWindow. Most tests save from one Program, destroy it, and load into a fresh one. A
 * plain file has 28 CRLF lines, and the desktop line adds lines after the 28th once it has been
 * used. Other tests cover the defaults with no file, an empty file, malformed or short files, the
 * autostart box, and Autostart's Run-key calls, which become desktop files.
 */
#include "app/settings.h"

#include "platform/autostart.h"
#include "search/searchengine.h"
#include "support/fixtures.h"
#include "support/qtprinters.h"
#include "support/recordingshell.h"
#include "support/scriptedwindowprompts.h"
#include "support/windowfixture.h"
#include "ui/desktopline.h"
#include "ui/lyricswindow.h"
#include "ui/searchwindow.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace melvane;
using namespace melvane::test;

namespace {

// A program's windows as a fresh start makes them, with the autostart folder redirected.
struct Program {
    // Members are built in declaration order: prompts, shell and autostart exist before engine and
    // search, which take them by reference.
    explicit Program(const QString &home, const QString &autostartFolder)
        : autostart(autostartFolder)
        , engine(SourceTable(), ProgramFolder(home, home), prompts)
        , search(engine, prompts, shell, DeploymentConfig::defaults())
    {
        // A fixed binary path makes the entry's Exec line predictable, as AutostartFollowsItsBox
        // checks.
        search.setAutostart(&autostart, QStringLiteral("/opt/melvane/melvane"));
    }

    LyricsWindow *lyrics() { return search.lyricsWindow(); }

    ScriptedWindowPrompts prompts;
    RecordingShell shell;
    Autostart autostart;
    SearchEngine engine;
    SearchWindow search;
};

class SettingsTest : public ::testing::Test {
protected:
    // Autostart writes into this folder; AutostartFollowsItsBox removes it later to test making it
    // again.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(autostartFolder())); }

    QString settingsPath() const { return home.filePath(QStringLiteral("settings.ini")); }
    QString autostartFolder() const { return home.filePath(QStringLiteral("autostart")); }
    QString entry() const { return autostartFolder() + QStringLiteral("/Melvane.desktop"); }
    // Each call builds a new set of windows on the same home; a test resets the old Program before
    // starting the next.
    std::unique_ptr<Program> start()
    {
        return std::make_unique<Program>(home.path(), autostartFolder());
    }

    // The 26 lines of a file in which only some lines differ from a plain one.
    QByteArray fileWith(const QMap<int, QByteArray> &changes) const
    {
        QByteArray bytes;
        for (int line = 1; line <= 26; ++line)
            bytes += changes.value(line, line <= 6 ? " 1500 " : " 0") + "\r\n";
        return bytes;
    }

    QTemporaryDir home;
};

// The desktop line's lines come after line 28 once it has been used, and bring it back as it
// was; a file of someone who never used it keeps its 28 lines.
TEST_F(SettingsTest, TheDesktopLineIsKeptOnceItHasBeenUsed)
{
    // Before any use of the desktop line the file has 28 lines.
    auto first = start();
    ASSERT_TRUE(saveSettings(first->search, settingsPath()).written);
    EXPECT_EQ(fileBytes(settingsPath()).count("\r\n"), 28) << "never used";

    LyricsWindow &lyrics = *first->lyrics();
    lyrics.setDesktopLineWanted(true);
    DesktopLineLook look = lyrics.desktopLine().look();
    look.geometry = QRect(120, 640, 700, 96);
    look.font.setFamily(QStringLiteral("DejaVu Sans"));
    look.font.setPointSize(30);
    look.text = QColor(0x11, 0x22, 0x33);
    look.sung = QColor(0xff, 0x80, 0x00);
    look.background = QColor(0, 0, 0, 0x80);
    look.hideWhenIdle = false;
    lyrics.desktopLine().setLook(look);
    lyrics.desktopLine().setLocked(false);
    ASSERT_TRUE(saveSettings(first->search, settingsPath()).written);
    // The 28th line's CRLF is followed by the desktop line's values. Colours are written alpha
    // first: QColor(0x11, 0x22, 0x33) becomes #ff112233, and QColor(0, 0, 0, 0x80) becomes
    // #80000000.
    EXPECT_TRUE(fileBytes(settingsPath())
                    .endsWith("\r\n 1\r\n 120\r\n 640\r\n 700\r\n 96\r\nDejaVu Sans\r\n 30\r\n"
                              "#ff112233\r\n#ffff8000\r\n#80000000\r\n 0\r\n 0\r\n"))
        << fileBytes(settingsPath()).toStdString();
    // The first windows are gone before the second are built, so the values can only come from the
    // file.
    first.reset();

    auto second = start();
    loadSettings(second->search, settingsPath(), [] {});
    LyricsWindow &again = *second->lyrics();
    ASSERT_TRUE(again.hasDesktopLine());
    EXPECT_TRUE(again.isDesktopLineWanted());
    const DesktopLineLook kept = again.desktopLine().look();
    EXPECT_EQ(kept.geometry, QRect(120, 640, 700, 96));
    EXPECT_EQ(kept.font.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(kept.font.pointSize(), 30);
    EXPECT_EQ(kept.text, QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(kept.sung, QColor(0xff, 0x80, 0x00));
    EXPECT_EQ(kept.background, QColor(0, 0, 0, 0x80));
    EXPECT_FALSE(kept.locked);
    EXPECT_FALSE(kept.hideWhenIdle);
}

TEST_F(SettingsTest, EveryStoredValueSurvivesARestart)
{
    auto first = start();
    SearchWindow &s = first->search;
    s.move(toPixels(1500), toPixels(3000));
    first->lyrics()->setOuterSizeTwips({7020, 6120});
    first->lyrics()->move(toPixels(4500), toPixels(600));
    sourceBox(s, 0)->setChecked(false);
    sourceBox(s, 2)->setCheckState(Qt::PartiallyChecked);
    sourceBox(s, 4)->setChecked(false);
    sourceBox(s, kLrclibSource)->setChecked(false);
    part<QCheckBox>(s, "Check5")->setChecked(true);
    part<QCheckBox>(s, "sortbyrelevancy")->setChecked(false);
    part<QCheckBox>(*first->lyrics(), "autoget")->setChecked(true);
    part<QCheckBox>(s, "popup")->setChecked(false);
    part<QCheckBox>(s, "onlyshow")->setChecked(true);
    part<QCheckBox>(s, "lyricsontop")->setChecked(true);
    part<QCheckBox>(s, "searchontop")->setChecked(true);
    part<QCheckBox>(s, "Check6")->setChecked(true);
    part<QCheckBox>(s, "Check8")->setChecked(true);
    s.CommonDialog1 = {QStringLiteral("DejaVu Serif"), false, true, 12.5f, true, true};
    first->lyrics()->moveAllSongs(-LyricsWindow::kGlobalOffsetStepMs);
    first->lyrics()->moveAllSongs(-LyricsWindow::kGlobalOffsetStepMs);
    ASSERT_TRUE(saveSettings(s, settingsPath()).written);
    const QByteArray saved = fileBytes(settingsPath());
    EXPECT_EQ(saved, " 3000 \r\n 1500 \r\n 7020 \r\n 6120 \r\n 600 \r\n 4500 \r\n"
                     " 0\r\n 1\r\n 2\r\n 1\r\n 1\r\n 0\r\n 1\r\n 0\r\n 1\r\n 1\r\n 1\r\n 1\r\n"
                     "DejaVu Serif\r\nFalse\r\nTrue\r\n 12.5\r\nTrue\r\nTrue\r\n 0\r\n 1\r\n"
                     " 0\r\n-200\r\n");
    first.reset();
    QFile::remove(entry());

    auto second = start();
    bool skipped = false;
    // The flag shows that loading called the splash-skip callback for the ticked Check6.
    loadSettings(second->search, settingsPath(), [&skipped] { skipped = true; });
    SearchWindow &t = second->search;
    EXPECT_EQ(t.pos(), QPoint(toPixels(1500), toPixels(3000)));
    EXPECT_EQ(second->lyrics()->outerSizeTwips(), QSize(7020, 6120));
    EXPECT_EQ(second->lyrics()->pos(), QPoint(toPixels(4500), toPixels(600)));
    EXPECT_EQ(sourceBox(t, 0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(sourceBox(t, 2)->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(sourceBox(t, 4)->checkState(), Qt::Unchecked);
    EXPECT_EQ(sourceBox(t, kLrclibSource)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(part<QCheckBox>(t, "Check5")->isChecked());
    EXPECT_FALSE(part<QCheckBox>(t, "sortbyrelevancy")->isChecked());
    EXPECT_FALSE(second->engine.options().sortByRelevancy);
    EXPECT_TRUE(part<QCheckBox>(*second->lyrics(), "autoget")->isChecked());
    EXPECT_TRUE(part<QCheckBox>(t, "autogett1")->isChecked());
    EXPECT_TRUE(second->engine.autogetOn());
    EXPECT_FALSE(part<QLineEdit>(t, "Text1")->isEnabled());
    EXPECT_FALSE(second->engine.options().popupOnSearch);
    EXPECT_TRUE(second->engine.options().onlyShowLyrics);
    // With onlyshow ticked, the lyrics window hides its song list.
    EXPECT_FALSE(part<QTreeWidget>(*second->lyrics(), "ListView1")->isVisibleTo(second->lyrics()));
    EXPECT_TRUE(second->lyrics()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(t.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(part<QCheckBox>(t, "Check6")->isChecked());
    EXPECT_TRUE(skipped);
    EXPECT_TRUE(part<QCheckBox>(t, "Check8")->isChecked());
    EXPECT_TRUE(QFile::exists(entry())) << "the autostart entry is written at every start";
    const QFont font = part<QTextEdit>(*second->lyrics(), "Text1")->font();
    EXPECT_EQ(font.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_FALSE(font.bold());
    EXPECT_TRUE(font.italic());
    EXPECT_EQ(font.pointSizeF(), 12.5);
    EXPECT_TRUE(font.strikeOut());
    EXPECT_TRUE(font.underline());
    EXPECT_EQ(second->lyrics()->globalOffsetMs(), -200);

    // Saving right after loading gives byte-identical output, so every value read back matches
    // what was written.
    ASSERT_TRUE(saveSettings(t, settingsPath()).written);
    EXPECT_EQ(fileBytes(settingsPath()), saved) << "saving again without changes";
}

// With no file the design values stay: the search window at 2000, 2000 twips, the lyrics window at
// 3500, 2000, and bold Verdana 10. The splash callback fails the test if loading calls it.
TEST_F(SettingsTest, WithoutAFileTheDefaultsApplyAndNothingIsWritten)
{
    auto program = start();
    SearchWindow &s = program->search;
    loadSettings(s, settingsPath(), [] { FAIL() << "no splash skip"; });
    EXPECT_EQ(s.pos(), QPoint(toPixels(2000), toPixels(2000)));
    EXPECT_EQ(program->lyrics()->pos(), QPoint(toPixels(3500), toPixels(2000)));
    EXPECT_EQ(program->lyrics()->outerSizeTwips(),
              QSize(LyricsWindow::kDesignWidthTwips, LyricsWindow::kDesignHeightTwips));
    const QFont font = part<QTextEdit>(*program->lyrics(), "Text1")->font();
    EXPECT_EQ(font.family(), QStringLiteral("Verdana"));
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(font.pointSizeF(), 10);
    EXPECT_TRUE(program->engine.options().sortByRelevancy);
    EXPECT_TRUE(program->engine.options().popupOnSearch);
    EXPECT_FALSE(program->engine.autogetOn());
    for (QCheckBox *box : sourceBoxes(s))
        EXPECT_TRUE(box->isChecked());
    // Loading never writes: neither settings.ini nor the autostart entry appears.
    EXPECT_FALSE(QFile::exists(settingsPath()));
    EXPECT_FALSE(QFile::exists(entry()));
}

// With zero lines the engine's sort and popup options read as off, while the boxes, the font and
// the position keep their design state.
TEST_F(SettingsTest, AnEmptyFileChangesNothing)
{
    ASSERT_TRUE(writeFile(settingsPath(), {}));
    auto program = start();
    const QFont designFont = part<QTextEdit>(*program->lyrics(), "Text1")->font();
    const QPoint designPosition = program->search.pos();
    loadSettings(program->search, settingsPath(), {});
    EXPECT_FALSE(program->engine.options().sortByRelevancy);
    EXPECT_FALSE(program->engine.options().popupOnSearch);
    EXPECT_TRUE(part<QCheckBox>(program->search, "sortbyrelevancy")->isChecked())
        << "its design state";
    EXPECT_TRUE(part<QCheckBox>(program->search, "popup")->isChecked());
    EXPECT_EQ(part<QTextEdit>(*program->lyrics(), "Text1")->font(), designFont);
    EXPECT_EQ(program->search.pos(), designPosition);
}

TEST_F(SettingsTest, LinesAreReadByTheirOwnRules)
{
    // Line 16 holding 2 clears the box (only 1 ticks), line 7 holding 2 greys its box, line 26
    // holding 0 deletes an entry that is not there, line 27 is LRCLIB's box, line 28 the timing
    // fix for every song, and lines past it are ignored.
    QByteArray bytes = fileWith(
        {{7, " 2"}, {8, "1.5"}, {9, "0.5"}, {16, " 2"}, {22, "0"}, {19, ""}, {20, "maybe"}});
    bytes += " 1\r\nwhatever\r\n-3\r\n 1\r\n";
    ASSERT_TRUE(writeFile(settingsPath(), bytes));
    auto program = start();
    const QFont designFont = part<QTextEdit>(*program->lyrics(), "Text1")->font();
    program->lyrics()->setGlobalOffsetMs(700);
    loadSettings(program->search, settingsPath(), {});
    EXPECT_EQ(program->lyrics()->globalOffsetMs(), 0) << "line 28 that is no number: no fix";
    SearchWindow &s = program->search;
    EXPECT_EQ(sourceBox(s, 0)->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(sourceBox(s, 1)->checkState(), Qt::PartiallyChecked) << "1.5 rounds to 2";
    EXPECT_EQ(sourceBox(s, 2)->checkState(), Qt::Unchecked) << "0.5 rounds to 0";
    EXPECT_TRUE(sourceBox(s, kLrclibSource)->isChecked());
    EXPECT_FALSE(part<QCheckBox>(s, "lyricsontop")->isChecked());
    EXPECT_FALSE(program->lyrics()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(part<QCheckBox>(s, "Check8")->isChecked());
    EXPECT_FALSE(QFile::exists(entry()));
    // Bad values are dropped without a prompt.
    EXPECT_TRUE(program->prompts.shown.isEmpty());
    const QFont font = part<QTextEdit>(*program->lyrics(), "Text1")->font();
    EXPECT_EQ(font.family(), designFont.family()) << "an empty name is not a font";
    EXPECT_EQ(font.pointSizeF(), designFont.pointSizeF()) << "size 0 is refused";
    EXPECT_EQ(font.bold(), designFont.bold()) << "not a truth value";
    EXPECT_EQ(s.pos(), QPoint(toPixels(1500), toPixels(1500)));
}

TEST_F(SettingsTest, AFileOfFewerLinesAppliesWhatItHas)
{
    // Two lines with no final CRLF: 450 is the top and 900 the left. Every later setting keeps its
    // design value, so the sources and LRCLIB stay ticked.
    ASSERT_TRUE(writeFile(settingsPath(), " 450 \r\n 900"));
    auto program = start();
    loadSettings(program->search, settingsPath(), {});
    EXPECT_EQ(program->search.pos(), QPoint(toPixels(900), toPixels(450)));
    EXPECT_TRUE(sourceBox(program->search, 0)->isChecked());
    EXPECT_TRUE(sourceBox(program->search, kLrclibSource)->isChecked()) << "no line 27: ticked";
}

TEST_F(SettingsTest, AutostartFollowsItsBox)
{
    auto program = start();
    QCheckBox *box = part<QCheckBox>(program->search, "Check8");
    // Ticking the box writes the entry at once, without a save; unticking removes it.
    box->setChecked(true);
    ASSERT_TRUE(QFile::exists(entry()));
    const QByteArray text = fileBytes(entry());
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(text.contains("\nExec=/opt/melvane/melvane\n"));
    EXPECT_TRUE(text.contains("\nName=Melvane\n"));
    box->setChecked(false);
    EXPECT_FALSE(QFile::exists(entry()));

    // A missing folder is made; one that cannot be made (a file stands in its place) fails.
    ASSERT_TRUE(QDir(autostartFolder()).removeRecursively());
    // A plain file where the folder should be makes creating the folder fail.
    ASSERT_TRUE(writeFile(autostartFolder(), "not a folder"));
    box->setChecked(true);
    EXPECT_TRUE(box->isChecked()) << "an unwritable folder leaves the box as the user set it";
    EXPECT_FALSE(QFile::exists(entry()));
    EXPECT_TRUE(program->prompts.shown.isEmpty());
}

// Autostart accepts only kMachineRoot with kRunKey. Another root or another key is refused, and
// deleting a value that does not exist fails.
TEST(Autostart, OnlyTheRunKeyHasEntries)
{
    QTemporaryDir dir;
    const Autostart autostart(dir.path());
    EXPECT_FALSE(autostart.writeRegistryString(QStringLiteral("HKEY_CURRENT_USER"), kRunKey,
                                               QStringLiteral("Melvane"), QStringLiteral("/x")));
    EXPECT_FALSE(autostart.writeRegistryString(kMachineRoot, QStringLiteral("SOFTWARE\\Other"),
                                               QStringLiteral("Melvane"), QStringLiteral("/x")));
    EXPECT_FALSE(autostart.deleteRegistryValue(kMachineRoot, kRunKey, QStringLiteral("Melvane")))
        << "no value to delete";
    // commandLine quotes a path with a space, and the entry's Exec line keeps those quotes.
    ASSERT_TRUE(autostart.writeRegistryString(
        kMachineRoot, kRunKey, QStringLiteral("Melvane"),
        Autostart::commandLine({QStringLiteral("/home/a b/melvane")})));
    EXPECT_TRUE(fileBytes(dir.filePath(QStringLiteral("Melvane.desktop")))
                    .contains("\nExec=\"/home/a b/melvane\"\n"));
    EXPECT_TRUE(autostart.deleteRegistryValue(kMachineRoot, kRunKey, QStringLiteral("Melvane")));
    // Deleting the value removes Melvane.desktop and leaves the folder empty.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

} // namespace
