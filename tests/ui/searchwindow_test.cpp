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

#include <gtest/gtest.h>

#include <memory>

using namespace melvane;
using namespace melvane::test;

namespace {

class SearchWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sites.listen("HTTP/1.0 200 OK\r\n\r\nx"));
        engine = std::make_unique<SearchEngine>(SourceTable(sites.config()),
                                                ProgramFolder(home.path(), home.path()), prompts);
        engine->setTimings({1, 2000});
        window = std::make_unique<SearchWindow>(*engine, prompts, shell, sites.config());
        window->setPollInterval(10);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->controls().Timer1->start();
    }

    void TearDown() override
    {
        window.reset();
        engine.reset();
    }

    bool handShown() const
    {
        return window->controls().Image8->cursor().shape() == Qt::BitmapCursor;
    }

    QTemporaryDir home;
    ScriptedWindowPrompts prompts;
    RecordingShell shell;
    FiveSites sites;
    std::unique_ptr<SearchEngine> engine;
    std::unique_ptr<SearchWindow> window;
};

TEST_F(SearchWindowTest, OpensReadyWithEmptyBoxesAndLabelledSourceBoxes)
{
    EXPECT_TRUE(window->controls().Text1->text().isEmpty());
    EXPECT_TRUE(window->controls().Text2->text().isEmpty());
    EXPECT_TRUE(handShown());
    EXPECT_EQ(window->width(), toPixels(4935));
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
    EXPECT_FALSE(window->hasLyricsWindow() && window->lyricsWindow()->isVisible());
    EXPECT_EQ(window->controls().Check8->text(), QStringLiteral("Start at login"));
}

TEST_F(SearchWindowTest, EnterWithAnEmptyBoxWarnsAndMovesTheFocus)
{
    window->controls().Text2->setFocus();
    QTest::keyClick(window->controls().Text2, Qt::Key_Return);
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("You must enter an artist."));
    EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Exclamation);
    EXPECT_EQ(QApplication::focusWidget(), window->controls().Text1);

    QTest::keyClicks(window->controls().Text1, QStringLiteral("Artist"));
    QTest::keyClick(window->controls().Text1, Qt::Key_Return);
    ASSERT_EQ(prompts.shown.size(), 2);
    EXPECT_EQ(prompts.shown[1].text, QStringLiteral("You must enter a song."));
    EXPECT_EQ(QApplication::focusWidget(), window->controls().Text2);
}

TEST_F(SearchWindowTest, ASearchCleansTheBoxesCollapsesAndCompletes)
{
    window->controls().Text1->setText(QStringLiteral("  a?b  "));
    window->controls().Text2->setText(QStringLiteral("c/d"));
    QTest::mouseClick(window->controls().Image8, Qt::LeftButton);
    EXPECT_EQ(window->controls().Text1->text(), QStringLiteral("ab"));
    EXPECT_EQ(window->controls().Text2->text(), QStringLiteral("cd"));
    EXPECT_EQ(window->height(), toPixels(1455));
    EXPECT_FALSE(handShown());
    EXPECT_EQ(engine->cacheFilePath(), home.filePath(QStringLiteral("ab - cd.lyr")));

    // While busy, neither the button nor Enter starts another search.
    window->controls().Text1->clear();
    QTest::keyClick(window->controls().Text1, Qt::Key_Return);
    QTest::mouseClick(window->controls().Image8, Qt::LeftButton);
    EXPECT_TRUE(prompts.shown.isEmpty());

    ASSERT_TRUE(waitUntil([this] { return handShown(); }, 5000));
    EXPECT_FALSE(engine->isSearching()) << "the hand comes back when the search finishes";
    EXPECT_TRUE(waitUntil(
        [this] {
            return window->lyricsWindow()->controls().progress1->text() == QStringLiteral("Done");
        },
        5000))
        << "the next tick shows the status";
    for (const auto &site : sites)
        EXPECT_EQ(site->requests().size(), 1);
}

TEST_F(SearchWindowTest, AStopCompletesTheSearchAtOnceAndTheTickShowsIt)
{
    engine->setTimings({1, 60000, 60000}); // silent sites, not timed out before the stop
    for (const auto &site : sites)
        site->setScript(SiteScript::silence());
    QSignalSpy finished(engine.get(), &SearchEngine::searchFinished);
    window->controls().Text1->setText(QStringLiteral("a"));
    window->controls().Text2->setText(QStringLiteral("b"));
    QTest::mouseClick(window->controls().Image8, Qt::LeftButton);
    ASSERT_TRUE(waitUntil(
        [this] {
            return window->lyricsWindow()->controls().progress1->text() ==
                   QStringLiteral("Working..");
        },
        5000));
    QTest::mouseClick(window->controls().Image9, Qt::LeftButton);
    EXPECT_TRUE(handShown());
    EXPECT_FALSE(engine->isSearching());
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished[0][0].value<SearchOutcome>().end, SearchEnd::Stopped);
    EXPECT_TRUE(waitUntil(
        [this] {
            return window->lyricsWindow()->controls().progress1->text() == QStringLiteral("Done");
        },
        5000));
}

TEST_F(SearchWindowTest, TheTickShowsThePlayerSongAndAutoGetSearchesForANewOne)
{
    FakeWindowTitles titles;
    titles.title = QStringLiteral("3. Band - Tune - Winamp");
    window->setWindowTitleSource(&titles);
    LyricsWindow *lyrics = window->lyricsWindow();
    ASSERT_TRUE(
        waitUntil([lyrics] { return lyrics->controls().winamp1->text() == "Band - Tune"; }, 5000));
    EXPECT_EQ(lyrics->controls().progress1->text(), QStringLiteral("Idle"));
    EXPECT_TRUE(window->controls().Text1->text().isEmpty()) << "auto-get is off";

    engine->setTimings({1, 60000, 60000});
    for (const auto &site : sites)
        site->setScript(SiteScript::silence());
    window->controls().autogett1->setChecked(true);
    ASSERT_TRUE(waitUntil([this] { return engine->isSearching(); }, 5000));
    EXPECT_EQ(window->controls().Text1->text(), QStringLiteral("Band"));
    EXPECT_EQ(window->controls().Text2->text(), QStringLiteral("Tune"));
    EXPECT_FALSE(handShown());
    EXPECT_TRUE(
        waitUntil([lyrics] { return lyrics->controls().progress1->text() == "Working.."; }, 5000));

    titles.present = false;
    EXPECT_TRUE(waitUntil([lyrics] { return lyrics->controls().winamp1->text() == "N/A"; }, 5000));
    EXPECT_TRUE(engine->isSearching()) << "no player, nothing new to search for";
    window->setWindowTitleSource(nullptr);
    engine->stopSearch();
}

TEST_F(SearchWindowTest, APopUpShowsTheLyricsWindowAndClearsIt)
{
    engine->options().popupOnSearch = true;
    window->lyricsWindow()->controls().Text1->setPlainText(QStringLiteral("old lyrics"));
    new QTreeWidgetItem(window->lyricsWindow()->controls().ListView1,
                        QStringList{QStringLiteral("old")});
    window->controls().Text1->setText(QStringLiteral("a"));
    window->controls().Text2->setText(QStringLiteral("b"));
    QTest::keyClick(window->controls().Text2, Qt::Key_Enter);
    EXPECT_TRUE(window->lyricsWindow()->isVisible());
    EXPECT_EQ(window->lyricsWindow()->controls().ListView1->topLevelItemCount(), 0);
    EXPECT_TRUE(window->lyricsWindow()->controls().Text1->toPlainText().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([this] { return handShown(); }, 3000));
}

TEST_F(SearchWindowTest, AMinimisedWindowKeepsItsHeight)
{
    window->toggleSettingsPanel();
    window->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->isMinimized(); }, 500));
    const int height = window->height();
    window->controls().Text1->setText(QStringLiteral("a"));
    window->controls().Text2->setText(QStringLiteral("b"));
    QTest::mouseClick(window->controls().Image8, Qt::LeftButton);
    EXPECT_FALSE(handShown());
    EXPECT_EQ(window->height(), height);
    ASSERT_NE(height, toPixels(1455));
    ASSERT_TRUE(QTest::qWaitFor([this] { return handShown(); }, 3000));
}

TEST_F(SearchWindowTest, ClearCacheButtonDeletesTheCacheFiles)
{
    QFile file(home.filePath(QStringLiteral("a - b.lyr")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(window->controls().Command2->text(), QStringLiteral("Clear cache"));
    EXPECT_EQ(window->controls().Check5->text(),
              QStringLiteral("Only show high relevancy matches"));
    QTest::mouseClick(window->controls().Command2, Qt::LeftButton);
    EXPECT_FALSE(file.exists());
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("The cache has been successfully cleared!"));
}

TEST_F(SearchWindowTest, OnlyHighRelevancyMatchesFollowTheirBox)
{
    ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("a - b.lyr")),
                          "3:yes:High:a:b:x\x02Medium:a:c:y\x02\x01\x02\x03"));
    window->controls().Text1->setText(QStringLiteral("a"));
    window->controls().Text2->setText(QStringLiteral("b"));
    QTreeWidget *list = window->lyricsWindow()->controls().ListView1;
    for (const bool onlyHigh : {true, false}) {
        SCOPED_TRACE(onlyHigh);
        window->controls().Check5->setChecked(onlyHigh);
        EXPECT_EQ(engine->options().onlyHighRelevancy, onlyHigh);
        QTest::mouseClick(window->controls().Image8,
                          Qt::LeftButton); // answered from the file at once
        EXPECT_EQ(list->topLevelItemCount(), onlyHigh ? 1 : 2);
    }
}

TEST_F(SearchWindowTest, TheTwoAutoGetBoxesMirrorEachOtherOnce)
{
    QCheckBox *mirror = window->controls().autogett1;
    QCheckBox *option = window->lyricsWindow()->controls().autoget;
    EXPECT_EQ(mirror->text(), QStringLiteral("Autoget lyrics for the playing song"));
    QSignalSpy mirrorChanges(mirror, &QCheckBox::stateChanged);
    QSignalSpy optionChanges(option, &QCheckBox::stateChanged);

    QTest::mouseClick(mirror, Qt::LeftButton);
    EXPECT_TRUE(option->isChecked());
    EXPECT_TRUE(engine->autogetOn());
    EXPECT_FALSE(window->controls().Text1->isEnabled());
    EXPECT_FALSE(window->controls().Text2->isEnabled());
    EXPECT_EQ(mirrorChanges.size(), 1);
    EXPECT_EQ(optionChanges.size(), 1);
    EXPECT_FALSE(window->player().autogetSyncing);

    QTest::mouseClick(option, Qt::LeftButton);
    EXPECT_FALSE(mirror->isChecked());
    EXPECT_FALSE(engine->autogetOn());
    EXPECT_TRUE(window->controls().Text1->isEnabled());
    EXPECT_EQ(mirrorChanges.size(), 2);
    EXPECT_EQ(optionChanges.size(), 2);
}

TEST_F(SearchWindowTest, WithAutoGetOnAnEmptyBoxEndsTheSearchSilently)
{
    window->controls().autogett1->setChecked(true);
    QTest::mouseClick(window->controls().Image8, Qt::LeftButton);
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_TRUE(handShown());
}

TEST_F(SearchWindowTest, OnTopKeepsPlaceSizeAndVisibilityAndThePairReassertsTheOther)
{
    LyricsWindow *lyrics = window->lyricsWindow();
    lyrics->show();
    const QRect before = window->geometry();
    window->controls().searchontop->setChecked(true);
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->geometry(), before);

    window->controls().lyricsontop->setChecked(true);
    window->controls().searchontop->setChecked(false);
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(lyrics->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(lyrics->isVisible());
    EXPECT_FALSE(window->isHidden());
}

TEST_F(SearchWindowTest, OnlyShowLyricsRedoesTheLayoutWithoutResizing)
{
    LyricsWindow *lyrics = window->lyricsWindow();
    lyrics->show();
    const QSize size = lyrics->size();
    window->controls().onlyshow->setChecked(true);
    EXPECT_TRUE(engine->options().onlyShowLyrics);
    EXPECT_FALSE(lyrics->controls().ListView1->isVisible());
    EXPECT_EQ(lyrics->size(), size);
    window->controls().onlyshow->setChecked(false);
    EXPECT_TRUE(lyrics->controls().ListView1->isVisible());
    EXPECT_EQ(lyrics->size(), size);
}

TEST_F(SearchWindowTest, TheSettingsPanelOpensAndCloses)
{
    const int compact = toPixels(1455);
    const int expanded = toPixels(6495);
    EXPECT_EQ(window->height(), compact) << "the design height";
    QTest::mouseClick(window->controls().Image7, Qt::LeftButton);
    EXPECT_EQ(window->height(), expanded);
    QTest::mouseClick(window->controls().Image7, Qt::LeftButton);
    EXPECT_EQ(window->height(), compact);
    QTest::mouseClick(window->controls().Image7, Qt::LeftButton);
    EXPECT_EQ(window->height(), expanded);

    window->resize(window->width(), 200);
    window->toggleSettingsPanel();
    EXPECT_EQ(window->height(), expanded) << "any other height expands";

    for (const auto &site : sites)
        site->setScript(SiteScript::silence());
    window->controls().Text1->setText(QStringLiteral("a"));
    window->controls().Text2->setText(QStringLiteral("b"));
    QTest::mouseClick(window->controls().Image8, Qt::LeftButton);
    EXPECT_EQ(window->height(), compact) << "a search collapses the window";
    window->toggleSettingsPanel();
    EXPECT_EQ(window->height(), compact) << "and it stays so while the search runs";
    engine->stopSearch();
    window->toggleSettingsPanel();
    EXPECT_EQ(window->height(), expanded) << "and opens again once it is over";
}

TEST_F(SearchWindowTest, TheLyricsPictureShowsAndHidesTheLyricsWindow)
{
    EXPECT_EQ(window->controls().Image11->cursor().shape(), Qt::BitmapCursor);
    QTest::mouseClick(window->controls().Image11, Qt::LeftButton);
    EXPECT_TRUE(window->lyricsWindow()->isVisible());
    QTest::mouseClick(window->lyricsWindow()->controls().Image15, Qt::LeftButton);
    EXPECT_FALSE(window->lyricsWindow()->isVisible());
    QTest::mouseClick(window->controls().Image11, Qt::LeftButton);
    EXPECT_TRUE(window->lyricsWindow()->isVisible());
    window->toggleLyricsWindow();
    EXPECT_FALSE(window->lyricsWindow()->isVisible());
}

TEST_F(SearchWindowTest, WithoutATrayTheWindowMinimisesAsUsual)
{
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    QTest::mouseClick(window->controls().Image2, Qt::LeftButton);
    EXPECT_TRUE(window->isMinimized());
    EXPECT_FALSE(window->isHidden());
    EXPECT_EQ(window->trayIcon(), nullptr);
}

TEST_F(SearchWindowTest, DraggingTheTitleMovesTheWindow)
{
    window->move(100, 100);
    const QPoint start = window->pos();
    QTest::mousePress(window->controls().Image1, Qt::LeftButton, {}, QPoint(40, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(70, 30),
                     window->controls().Image1->mapToGlobal(QPointF(70, 30)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->controls().Image1, &move);
    QTest::mouseRelease(window->controls().Image1, Qt::LeftButton, {}, QPoint(70, 30));
    EXPECT_EQ(window->pos(), start + QPoint(30, 20));
}

TEST_F(SearchWindowTest, FocusSelectsTheWholeBox)
{
    window->controls().Text1->setText(QStringLiteral("Some Band"));
    window->controls().Text2->setText(QStringLiteral("Song"));
    window->controls().Text2->setFocus();
    window->controls().Text1->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return window->controls().Text1->selectedText() == QStringLiteral("Some Band"); },
        500));
    QTest::mouseClick(window->controls().Text2, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return window->controls().Text2->selectedText() == QStringLiteral("Song"); },
        500));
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
        int expandedTwips;
    };
    const Case cases[] = {{"asked", true, 6750}, {"turned off", false, 6495}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        ScriptedWindowPrompts prompts;
        RecordingShell shell;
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
        EXPECT_EQ(box->geometry().top(), toPixels(1770 + 5 * 255));
        const QCheckBox *fifth = window.controls().sourceBoxes[4];
        const QCheckBox *firstOption = window.controls().Check5;
        EXPECT_LT(fifth->geometry().bottom(), box->geometry().top() + 1);
        EXPECT_EQ(firstOption->geometry().top(), toPixels(3390 + (c.enabled ? 255 : 0)));
    }
}

} // namespace
