/*
 * Drives the search window through its widgets and public calls, on top of a WindowFixture that
 * builds the window, its lyrics window and a search engine from the configuration of a FiveSites
 * set of fake sites. Each fixture test starts with the window shown and active and its player tick
 * running. The test then clicks, types or sets boxes, and checks the window's boxes, height,
 * prompts and signals along with the engine's options and state. Warnings are read back from
 * prompts.shown rather than seen on screen. A separate test builds its own engine and window to
 * compare the settings panel with and without the LRCLIB box.
 */
#include "ui/searchwindow.h"

#include "search/searchengine.h"
#include "support/fakewindowtitles.h"
#include "support/fivesites.h"
#include "support/fixtures.h"
#include "support/recordingshell.h"
#include "support/scriptedwindowprompts.h"
#include "support/testenv.h"
#include "ui/imagebutton.h"
#include "ui/lyricswindow.h"
#include "ui/titlepicture.h"
#include "ui/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include "support/qtprinters.h"
#include "support/windowfixture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace melvane;
using namespace melvane::test;

namespace {

class SearchWindowTest : public ::testing::Test, public WindowFixture {
protected:
    void SetUp() override
    {
        // Every site answers with the same minimal 200 reply, so searches end without lyrics from
        // any site.
        ASSERT_TRUE(sites.listen("HTTP/1.0 200 OK\r\n\r\nx"));
        buildWindows(sites.config());
        engine->setTimings({1, 2000});
        window->setPollInterval(10);
        window->show();
        window->activateWindow();
        // The window must be active before any test step, because several tests send keys and read
        // QApplication::focusWidget(). startPlayerTick comes last, after the window is shown; the
        // tick it starts is what later changes the status and player lines that tests wait for.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->startPlayerTick();
    }

    // Members are destroyed only after TearDown returns, so the windows go before the sites they
    // were built against.
    void TearDown() override { destroyWindows(); }

    FiveSites sites;
};

TEST_F(SearchWindowTest, OpensReadyWithEmptyBoxesAndLabelledSourceBoxes)
{
    EXPECT_TRUE(window->artist().isEmpty());
    EXPECT_TRUE(window->song().isEmpty());
    EXPECT_TRUE(handShown());
    EXPECT_EQ(window->width(), toPixels(4935));
    // Object names of the source boxes, by source index. Every box that exists must carry the
    // source table's label, start checked, and have its engine option on.
    const char *names[] = {"Check1", "Check2", "Check3", "Check4", "Check7", "Check9"};
    for (int i = 0; i < kSourceCount; ++i) {
        if (!kSiteRules[i].enableBox)
            continue; // the song's own lyrics have no box
        SCOPED_TRACE(names[i]);
        auto *box = window->findChild<QCheckBox *>(QString::fromLatin1(names[i]));
        EXPECT_NE(box, nullptr);
        if (!box)
            continue;
        EXPECT_EQ(box->text(), engine->sourceTable().row(i).label);
        EXPECT_TRUE(box->isChecked());
        EXPECT_TRUE(engine->options().sourceEnabled[i]) << "the option follows its box";
    }
    // Either no lyrics window has been made yet, or it is hidden.
    EXPECT_FALSE(window->hasLyricsWindow() && window->lyricsWindow()->isVisible());
    EXPECT_EQ(part<QCheckBox>(*window, "Check8")->text(), QStringLiteral("Start at login"));
}

TEST_F(SearchWindowTest, EnterWithAnEmptyBoxWarnsAndMovesTheFocus)
{
    // Enter in either box checks the artist first. With both boxes empty, the artist warning
    // appears and focus jumps to the artist box. Once the artist is filled, Enter there warns
    // about the song and moves focus to the song box. Each warning is one recorded prompt.
    songBox()->setFocus();
    QTest::keyClick(songBox(), Qt::Key_Return);
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("You must enter an artist."));
    EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Exclamation);
    EXPECT_EQ(QApplication::focusWidget(), artistBox());

    QTest::keyClicks(artistBox(), QStringLiteral("Artist"));
    QTest::keyClick(artistBox(), Qt::Key_Return);
    ASSERT_EQ(prompts.shown.size(), 2);
    EXPECT_EQ(prompts.shown[1].text, QStringLiteral("You must enter a song."));
    EXPECT_EQ(QApplication::focusWidget(), songBox());
}

TEST_F(SearchWindowTest, ASearchCleansTheBoxesCollapsesAndCompletes)
{
    // The names are cleaned before the search: "  a?b  " loses its spaces and the "?" to become
    // "ab", and "c/d" loses the "/" to become "cd". The cleaned names also form the cache file
    // name "ab - cd.lyr" in the home folder.
    typeNames(QStringLiteral("  a?b  "), QStringLiteral("c/d"));
    clickSearch();
    EXPECT_EQ(window->artist(), QStringLiteral("ab"));
    EXPECT_EQ(window->song(), QStringLiteral("cd"));
    // The window collapses to the compact height, and the hand picture is hidden while the search
    // runs.
    EXPECT_EQ(window->height(), toPixels(1455));
    EXPECT_FALSE(handShown());
    EXPECT_EQ(engine->cacheFilePath(), home.filePath(QStringLiteral("ab - cd.lyr")));

    // While busy, neither the button nor Enter starts another search.
    artistBox()->clear();
    // The artist box is emptied first, so any search that did start here would warn. An empty
    // prompt list therefore proves that neither Enter nor the button began one.
    QTest::keyClick(artistBox(), Qt::Key_Return);
    clickSearch();
    EXPECT_TRUE(prompts.shown.isEmpty());

    // The hand returning is the first sign that the search ended. The status line changes only on
    // the following tick, so it is waited for separately.
    ASSERT_TRUE(waitUntil([this] { return handShown(); }, 5000));
    EXPECT_FALSE(engine->isSearching()) << "the hand comes back when the search finishes";
    EXPECT_TRUE(waitUntil(
        [this] { return window->lyricsWindow()->statusLine() == QStringLiteral("Done"); }, 5000))
        << "the next tick shows the status";
    // Each site was asked exactly once, so the blocked second attempt sent nothing.
    for (const auto &site : sites)
        EXPECT_EQ(site->requests().size(), 1);
}

TEST_F(SearchWindowTest, AStopCompletesTheSearchAtOnceAndTheTickShowsIt)
{
    engine->setTimings({1, 60000, 60000}); // silent sites, not timed out before the stop
    for (const auto &site : sites)
        site->setScript(SiteScript::silence());
    // The spy records searchFinished; the first argument of each emission holds the SearchOutcome.
    QSignalSpy finished(engine.get(), &SearchEngine::searchFinished);
    typeNames(QStringLiteral("a"), QStringLiteral("b"));
    clickSearch();
    ASSERT_TRUE(waitUntil(
        [this] { return window->lyricsWindow()->statusLine() == QStringLiteral("Working.."); },
        5000));
    // Stop takes effect synchronously. The hand, the engine state and the single searchFinished
    // with SearchEnd::Stopped are all checked right after the click with no wait; only the status
    // line waits for a tick.
    clickStop();
    EXPECT_TRUE(handShown());
    EXPECT_FALSE(engine->isSearching());
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished[0][0].value<SearchOutcome>().end, SearchEnd::Stopped);
    EXPECT_TRUE(waitUntil(
        [this] { return window->lyricsWindow()->statusLine() == QStringLiteral("Done"); }, 5000));
}

TEST_F(SearchWindowTest, TheTickShowsThePlayerSongAndAutoGetSearchesForANewOne)
{
    FakeWindowTitles titles;
    // The title's leading number and its trailing player part are dropped, so the player line
    // reads "Band - Tune".
    titles.title = QStringLiteral("3. Band - Tune - Winamp");
    window->setWindowTitleSource(&titles);
    LyricsWindow *lyrics = window->lyricsWindow();
    ASSERT_TRUE(waitUntil([lyrics] { return lyrics->playerLine() == "Band - Tune"; }, 5000));
    EXPECT_EQ(lyrics->statusLine(), QStringLiteral("Idle"));
    EXPECT_TRUE(window->artist().isEmpty()) << "auto-get is off";

    engine->setTimings({1, 60000, 60000});
    for (const auto &site : sites)
        site->setScript(SiteScript::silence());
    // Ticking this window's auto-get box makes a tick fill both name boxes from the title and
    // start a search. The silent sites keep that search running long enough for isSearching to be
    // seen.
    part<QCheckBox>(*window, "autogett1")->setChecked(true);
    ASSERT_TRUE(waitUntil([this] { return engine->isSearching(); }, 5000));
    EXPECT_EQ(window->artist(), QStringLiteral("Band"));
    EXPECT_EQ(window->song(), QStringLiteral("Tune"));
    EXPECT_FALSE(handShown());
    EXPECT_TRUE(waitUntil([lyrics] { return lyrics->statusLine() == "Working.."; }, 5000));

    titles.present = false;
    // With no title present, the player line becomes "N/A", and the running search is left alone.
    EXPECT_TRUE(waitUntil([lyrics] { return lyrics->playerLine() == "N/A"; }, 5000));
    EXPECT_TRUE(engine->isSearching()) << "no player, nothing new to search for";
    // titles lives on this test's stack, so the window is given no source before it goes out of
    // scope. The search is stopped so that none is left running.
    window->setWindowTitleSource(nullptr);
    engine->stopSearch();
}

TEST_F(SearchWindowTest, APopUpShowsTheLyricsWindowAndClearsIt)
{
    // With popupOnSearch set, a search started by keypad Enter shows the lyrics window and empties
    // its result list and lyrics box before any site answers.
    engine->options().popupOnSearch = true;
    lyricsBox()->setPlainText(QStringLiteral("old lyrics"));
    // The item is created with the list as its parent, so clearing the list removes it.
    new QTreeWidgetItem(resultList(), QStringList{QStringLiteral("old")});
    typeNames(QStringLiteral("a"), QStringLiteral("b"));
    QTest::keyClick(songBox(), Qt::Key_Enter);
    EXPECT_TRUE(window->lyricsWindow()->isVisible());
    EXPECT_EQ(resultList()->topLevelItemCount(), 0);
    EXPECT_TRUE(lyricsBox()->toPlainText().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([this] { return handShown(); }, 3000));
}

TEST_F(SearchWindowTest, AMinimisedWindowKeepsItsHeight)
{
    // The panel is opened first, so the minimised height differs from the compact one. The
    // ASSERT_NE below makes sure a collapse could actually be told apart.
    window->toggleSettingsPanel();
    window->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->isMinimized(); }, 500));
    const int height = window->height();
    typeNames(QStringLiteral("a"), QStringLiteral("b"));
    clickSearch();
    EXPECT_FALSE(handShown());
    EXPECT_EQ(window->height(), height);
    ASSERT_NE(height, toPixels(1455));
    ASSERT_TRUE(QTest::qWaitFor([this] { return handShown(); }, 3000));
}

TEST_F(SearchWindowTest, ClearCacheButtonDeletesTheCacheFiles)
{
    // An empty .lyr file in the home folder is enough for Command2 to find and delete; one success
    // prompt follows.
    QFile file(home.filePath(QStringLiteral("a - b.lyr")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(part<QPushButton>(*window, "Command2")->text(), QStringLiteral("Clear cache"));
    EXPECT_EQ(part<QCheckBox>(*window, "Check5")->text(),
              QStringLiteral("Only show high relevancy matches"));
    QTest::mouseClick(part<QPushButton>(*window, "Command2"), Qt::LeftButton);
    EXPECT_FALSE(file.exists());
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("The cache has been successfully cleared!"));
}

TEST_F(SearchWindowTest, OnlyHighRelevancyMatchesFollowTheirBox)
{
    // This cache file for "a - b" answers the Image8 search at once, without the sites. With
    // Check5 set, one of its rows is listed; without it, two are. The engine's option follows the
    // box each time.
    ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("a - b.lyr")),
                          "3:yes:High:a:b:x\x02Medium:a:c:y\x02\x01\x02\x03"));
    typeNames(QStringLiteral("a"), QStringLiteral("b"));
    QTreeWidget *list = resultList();
    for (const bool onlyHigh : {true, false}) {
        SCOPED_TRACE(onlyHigh);
        part<QCheckBox>(*window, "Check5")->setChecked(onlyHigh);
        EXPECT_EQ(engine->options().onlyHighRelevancy, onlyHigh);
        QTest::mouseClick(part<ImageButton>(*window, "Image8"),
                          Qt::LeftButton); // answered from the file at once
        EXPECT_EQ(list->topLevelItemCount(), onlyHigh ? 1 : 2);
    }
}

TEST_F(SearchWindowTest, TheTwoAutoGetBoxesMirrorEachOtherOnce)
{
    // autogett1 on this window and autoget on the lyrics window reflect each other. A click on
    // either one sets the other, turns the engine's auto-get on or off, and disables or enables
    // the name boxes. Each box emits stateChanged exactly once per click, so the mirroring does
    // not bounce back, and autogetSyncing is false again afterwards.
    QCheckBox *mirror = part<QCheckBox>(*window, "autogett1");
    QCheckBox *option = part<QCheckBox>(*window->lyricsWindow(), "autoget");
    EXPECT_EQ(mirror->text(), QStringLiteral("Autoget lyrics for the playing song"));
    QSignalSpy mirrorChanges(mirror, &QCheckBox::stateChanged);
    QSignalSpy optionChanges(option, &QCheckBox::stateChanged);

    QTest::mouseClick(mirror, Qt::LeftButton);
    EXPECT_TRUE(option->isChecked());
    EXPECT_TRUE(engine->autogetOn());
    EXPECT_FALSE(artistBox()->isEnabled());
    EXPECT_FALSE(songBox()->isEnabled());
    EXPECT_EQ(mirrorChanges.size(), 1);
    EXPECT_EQ(optionChanges.size(), 1);
    EXPECT_FALSE(window->player().autogetSyncing);

    QTest::mouseClick(option, Qt::LeftButton);
    EXPECT_FALSE(mirror->isChecked());
    EXPECT_FALSE(engine->autogetOn());
    EXPECT_TRUE(artistBox()->isEnabled());
    EXPECT_EQ(mirrorChanges.size(), 2);
    EXPECT_EQ(optionChanges.size(), 2);
}

TEST_F(SearchWindowTest, WithAutoGetOnAnEmptyBoxEndsTheSearchSilently)
{
    // With auto-get on, a search attempt with empty names ends with no warning, and the hand stays
    // shown.
    part<QCheckBox>(*window, "autogett1")->setChecked(true);
    clickSearch();
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_TRUE(handShown());
}

TEST_F(SearchWindowTest, OnTopKeepsPlaceSizeAndVisibilityAndThePairReassertsTheOther)
{
    // Qt hides a widget whose window flags change, so turning on searchontop must leave the window
    // visible and at its old geometry. With both boxes set, clearing searchontop drops only this
    // window's flag; the lyrics window keeps its own flag and stays shown.
    LyricsWindow *lyrics = window->lyricsWindow();
    lyrics->show();
    const QRect before = window->geometry();
    part<QCheckBox>(*window, "searchontop")->setChecked(true);
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->geometry(), before);

    part<QCheckBox>(*window, "lyricsontop")->setChecked(true);
    part<QCheckBox>(*window, "searchontop")->setChecked(false);
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(lyrics->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(lyrics->isVisible());
    EXPECT_FALSE(window->isHidden());
}

TEST_F(SearchWindowTest, OnlyShowLyricsRedoesTheLayoutWithoutResizing)
{
    // Toggling onlyshow sets the engine option and hides or shows the result list, while the
    // lyrics window keeps its size.
    LyricsWindow *lyrics = window->lyricsWindow();
    lyrics->show();
    const QSize size = lyrics->size();
    part<QCheckBox>(*window, "onlyshow")->setChecked(true);
    EXPECT_TRUE(engine->options().onlyShowLyrics);
    EXPECT_FALSE(resultList()->isVisible());
    EXPECT_EQ(lyrics->size(), size);
    part<QCheckBox>(*window, "onlyshow")->setChecked(false);
    EXPECT_TRUE(resultList()->isVisible());
    EXPECT_EQ(lyrics->size(), size);
}

TEST_F(SearchWindowTest, TheSettingsPanelOpensAndCloses)
{
    // Image7 and toggleSettingsPanel switch between the compact height (1455) and the expanded
    // height (6495). Only the expanded height closes the panel; any other height, such as the 200
    // pixels set below, opens it.
    const int compact = toPixels(1455);
    const int expanded = toPixels(6495);
    EXPECT_EQ(window->height(), compact) << "the design height";
    QTest::mouseClick(part<ImageButton>(*window, "Image7"), Qt::LeftButton);
    EXPECT_EQ(window->height(), expanded);
    QTest::mouseClick(part<ImageButton>(*window, "Image7"), Qt::LeftButton);
    EXPECT_EQ(window->height(), compact);
    QTest::mouseClick(part<ImageButton>(*window, "Image7"), Qt::LeftButton);
    EXPECT_EQ(window->height(), expanded);

    window->resize(window->width(), 200);
    window->toggleSettingsPanel();
    EXPECT_EQ(window->height(), expanded) << "any other height expands";

    // Silent sites keep the search running through the checks that follow.
    for (const auto &site : sites)
        site->setScript(SiteScript::silence());
    typeNames(QStringLiteral("a"), QStringLiteral("b"));
    clickSearch();
    EXPECT_EQ(window->height(), compact) << "a search collapses the window";
    window->toggleSettingsPanel();
    EXPECT_EQ(window->height(), compact) << "and it stays so while the search runs";
    // stopSearch ends the search at once, so the next toggle works again.
    engine->stopSearch();
    window->toggleSettingsPanel();
    EXPECT_EQ(window->height(), expanded) << "and opens again once it is over";
}

TEST_F(SearchWindowTest, TheLyricsPictureShowsAndHidesTheLyricsWindow)
{
    // Image11 shows a bitmap cursor. Image11 and toggleLyricsWindow both show and hide the lyrics
    // window, and Image15 on the lyrics window hides it.
    EXPECT_EQ(part<ImageButton>(*window, "Image11")->cursor().shape(), Qt::BitmapCursor);
    QTest::mouseClick(part<ImageButton>(*window, "Image11"), Qt::LeftButton);
    EXPECT_TRUE(window->lyricsWindow()->isVisible());
    QTest::mouseClick(part<ImageButton>(*window->lyricsWindow(), "Image15"), Qt::LeftButton);
    EXPECT_FALSE(window->lyricsWindow()->isVisible());
    QTest::mouseClick(part<ImageButton>(*window, "Image11"), Qt::LeftButton);
    EXPECT_TRUE(window->lyricsWindow()->isVisible());
    window->toggleLyricsWindow();
    EXPECT_FALSE(window->lyricsWindow()->isVisible());
}

TEST_F(SearchWindowTest, WithoutATrayTheWindowMinimisesAsUsual)
{
    // The test needs an environment with no system tray. There, Image2 minimises the window
    // instead of hiding it, and no tray icon is made.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    QTest::mouseClick(part<ImageButton>(*window, "Image2"), Qt::LeftButton);
    EXPECT_TRUE(window->isMinimized());
    EXPECT_FALSE(window->isHidden());
    EXPECT_EQ(window->trayIcon(), nullptr);
}

TEST_F(SearchWindowTest, DraggingTheTitleMovesTheWindow)
{
    window->move(100, 100);
    const QPoint start = window->pos();
    // The press at (40, 10) and the move to (70, 30) on the title picture are 30 pixels right and
    // 20 down, so the window must move by exactly (30, 20). The move is sent directly, with the
    // left button marked as held.
    QTest::mousePress(part<TitlePicture>(*window, "Image1"), Qt::LeftButton, {}, QPoint(40, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(70, 30),
                     part<TitlePicture>(*window, "Image1")->mapToGlobal(QPointF(70, 30)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(part<TitlePicture>(*window, "Image1"), &move);
    QTest::mouseRelease(part<TitlePicture>(*window, "Image1"), Qt::LeftButton, {}, QPoint(70, 30));
    EXPECT_EQ(window->pos(), start + QPoint(30, 20));
}

TEST_F(SearchWindowTest, FocusSelectsTheWholeBox)
{
    typeNames(QStringLiteral("Some Band"), QStringLiteral("Song"));
    songBox()->setFocus();
    // Focus by Tab, and focus by a mouse click, each select the whole box's text. The selection is
    // polled for up to 500 ms rather than read at once.
    artistBox()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return artistBox()->selectedText() == QStringLiteral("Some Band"); }, 500));
    QTest::mouseClick(songBox(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return songBox()->selectedText() == QStringLiteral("Song"); }, 500));
}

} // namespace

namespace {

// LRCLIB's box is a sixth row under the five when the deployment asks LRCLIB, and the panel
// grows by that row; turned off, the panel is as designed and the box is not shown.
TEST(SearchWindowSources, TheLrclibBoxFollowsTheFiveWhenLrclibIsAsked)
{
    struct Case {
        const char *name;
        bool enabled;
        // The expanded panel height; 6750 is 6495 plus one extra 255 row for the LRCLIB box.
        int expandedTwips;
    };
    const Case cases[] = {{"asked", true, 6750}, {"turned off", false, 6495}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        ScriptedWindowPrompts prompts;
        RecordingShell shell;
        // Each case builds its own engine and window from the defaults, with only lrclibEnabled
        // changed.
        DeploymentConfig config = DeploymentConfig::defaults();
        config.lrclibEnabled = c.enabled;
        SearchEngine engine(SourceTable(config), ProgramFolder(home.path(), home.path()), prompts);
        SearchWindow window(engine, prompts, shell, config);
        window.show();
        window.toggleSettingsPanel();
        EXPECT_EQ(window.height(), toPixels(c.expandedTwips));
        QCheckBox *box = window.findChild<QCheckBox *>(QStringLiteral("Check9"));
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), QStringLiteral("LRCLIB"));
        EXPECT_EQ(box->isVisible(), c.enabled);
        EXPECT_TRUE(box->isChecked());
        // The LRCLIB box sits one 255 row below the fifth: 1770 + 5 * 255 = 3045. It sits there
        // whether or not it is shown.
        EXPECT_EQ(box->geometry().top(), toPixels(1770 + 5 * 255));
        const QCheckBox *fifth = sourceBox(window, 4);
        const QCheckBox *firstOption = part<QCheckBox>(window, "Check5");
        EXPECT_LT(fifth->geometry().bottom(), box->geometry().top() + 1);
        // The options below move down by that row only when the box is shown: Check5's top is
        // 3390, or 3645 with LRCLIB.
        EXPECT_EQ(firstOption->geometry().top(), toPixels(3390 + (c.enabled ? 255 : 0)));
    }
}

} // namespace

namespace {

// A box set through the window runs what a click on it runs, also when it already shows that
// state: the search's options follow the box, through the settings record's mapping.
TEST_F(SearchWindowTest, SettingABoxRunsWhatAClickOnItRuns)
{
    // The box starts checked while the engine option is still off. Setting it to Checked therefore
    // shows that setOption runs the box's handler even when the box already shows that state.
    ASSERT_TRUE(part<QCheckBox>(*window, "sortbyrelevancy")->isChecked());
    ASSERT_FALSE(engine->options().sortByRelevancy) << "until the settings are read";
    window->setOption(OptionBox::SortByRelevancy, BoxState::Checked);
    EXPECT_TRUE(engine->options().sortByRelevancy);
    EXPECT_EQ(window->option(OptionBox::SortByRelevancy), BoxState::Checked);

    window->setOption(OptionBox::PopUp, BoxState::Unchecked);
    EXPECT_FALSE(part<QCheckBox>(*window, "popup")->isChecked());
    EXPECT_FALSE(engine->options().popupOnSearch);

    // A greyed box counts as clear, as in the settings file.
    window->setOption(OptionBox::OnlyHighRelevancy, BoxState::Partial);
    EXPECT_EQ(part<QCheckBox>(*window, "Check5")->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(engine->options().onlyHighRelevancy);
    // Source boxes follow the same rule: a greyed box at index 1 leaves sourceEnabled[1] and
    // isSourceEnabled(1) false, and Checked turns them on again.
    window->setSourceBox(1, BoxState::Partial);
    EXPECT_EQ(sourceBox(*window, 1)->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(window->sourceBox(1), BoxState::Partial);
    EXPECT_FALSE(engine->options().sourceEnabled[1]);
    EXPECT_FALSE(window->isSourceEnabled(1));
    window->setSourceBox(1, BoxState::Checked);
    EXPECT_TRUE(engine->options().sourceEnabled[1]);

    // Auto-get's box is the lyrics window's; this window's mirrors it, each changing once.
    QSignalSpy option(part<QCheckBox>(*lyricsWindow(), "autoget"), &QCheckBox::stateChanged);
    QSignalSpy mirror(part<QCheckBox>(*window, "autogett1"), &QCheckBox::stateChanged);
    window->setOption(OptionBox::AutoGet, BoxState::Checked);
    EXPECT_EQ(option.size(), 1);
    EXPECT_EQ(mirror.size(), 1);
    EXPECT_EQ(lyricsWindow()->autogetBox(), BoxState::Checked);
    EXPECT_TRUE(engine->autogetOn());
    // With auto-get on, the name boxes are locked and followingLine says it waits for a player;
    // turning auto-get off unlocks the boxes and empties the line.
    EXPECT_FALSE(window->namesEditable());
    EXPECT_EQ(window->followingLine(), QStringLiteral("Auto-get waits for a player"));
    window->setOption(OptionBox::AutoGet, BoxState::Unchecked);
    EXPECT_TRUE(window->namesEditable());
    EXPECT_EQ(window->followingLine(), QString());
}

// The settings panel's commands and the two menu pictures are the window's signals; the menus
// pop up under their pictures.
TEST_F(SearchWindowTest, CommandsAndMenusAreSignals)
{
    QSignalSpy update(window.get(), &SearchWindow::updateRequested);
    QSignalSpy font(window.get(), &SearchWindow::fontRequested);
    QSignalSpy skin(window.get(), &SearchWindow::skinRequested);
    QSignalSpy web(window.get(), &SearchWindow::webMenuRequested);
    QSignalSpy menu(window.get(), &SearchWindow::programMenuRequested);
    // The panel is opened before its command buttons are clicked.
    window->toggleSettingsPanel();
    click(part<QPushButton>(*window, "Command1"));
    click(part<QPushButton>(*window, "Command3"));
    click(part<QPushButton>(*window, "Command4"));
    click(part<ImageButton>(*window, "Image21"));
    click(part<ImageButton>(*window, "Image22"));
    EXPECT_EQ(update.size(), 1);
    EXPECT_EQ(font.size(), 1);
    EXPECT_EQ(skin.size(), 1);
    ASSERT_EQ(web.size(), 1);
    // Each command and menu picture emits its signal once per click. The two menu signals carry
    // the global point where their menu pops up: the window-local points (1800, 1200) and (60,
    // 200), converted with toPixels and mapToGlobal.
    EXPECT_EQ(web[0][0].toPoint(), window->mapToGlobal(QPoint(toPixels(1800), toPixels(1200))));
    ASSERT_EQ(menu.size(), 1);
    EXPECT_EQ(menu[0][0].toPoint(), window->mapToGlobal(QPoint(toPixels(60), toPixels(200))));
}

} // namespace
