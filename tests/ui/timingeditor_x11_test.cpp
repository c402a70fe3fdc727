/*
 * Drives a TimingEditor end to end against a fake MPRIS player on a private bus and a fake LRCLIB
 * publish server, checking stamps, previews, saving, seeking and publishing through the real
 * widgets. The fixture registers a paused player, starts an MprisFollower and waits until it
 * follows that player, and each test then builds an editor on that follower. playerAt seeks the
 * player and waits until the editor has heard the exact millisecond, so each following key press
 * stamps a known time. The derived fixture adds a LyricsWindow over a search engine, so the editor
 * is also reached from the window's context menu and its result is followed there.
 */
#include "player/mprisfollower.h"
#include "player/mprisposition.h"
#include "search/searchengine.h"
#include "support/contextmenu.h"
#include "support/fakelrclib.h"
#include "support/fakelrclibpublish.h"
#include "support/fakemprisplayer.h"
#include "support/fivesites.h"
#include "support/fixtures.h"
#include "support/lrclibengine.h"
#include "support/qtprinters.h"
#include "support/scriptedwindowprompts.h"
#include "support/testenv.h"
#include "support/windowfixture.h"
#include "ui/lyricsfollow.h"
#include "ui/lyricswindow.h"
#include "ui/timingeditor.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace melvane;
using namespace melvane::test;

namespace {

// Upper bound in milliseconds for every waitUntil, window wait and signal wait below.
constexpr int kWaitMs = 5000;
// Track id of the fake song; the click test expects the player's setPosition call to carry this
// id.
const QString kTrackId = QStringLiteral("/org/mpris/MediaPlayer2/track/7");
// Lines end in \r\n; the editor still splits them into five lines, and the derived fixture strips
// the \r for the search reply so the window's plain text can be compared.
const QString kLyrics = QStringLiteral("Morning comes in grey\r\nKettle on the stove\r\n"
                                       "Windows full of rain\r\nNobody to call\r\n"
                                       "Coats along the wall");

// A fake player on the private bus, paused on the song, so that a position set stays exact.
class TimingEditorTest : public ::testing::Test {
protected:
    // Runs before each test; a fatal ASSERT here leaves only this function, which is why the
    // derived SetUp checks for failure itself.
    void SetUp() override
    {
        MELVANE_REQUIRE_PRIVATE_BUS();
        // Player positions are in microseconds, so 201'400'000 is 201.4 s, which the editor shows
        // as "3:21", writes as [length:03:21] and sends as duration 201.
        player = std::make_unique<FakeMprisPlayer>(
            QStringLiteral("vlc"), QStringLiteral("Paused"),
            FakeMprisPlayer::song({"Some Band"}, "Hello", "First", 201'400'000, kTrackId));
        ASSERT_TRUE(player->isRegistered());
        follower = std::make_unique<MprisFollower>(MprisFollower::sessionBusIfAny());
        follower->start();
        // openEditor hands this follower to the editor, so the follower must already follow the
        // player before any editor exists.
        ASSERT_TRUE(waitUntil([this] { return follower->followed() != nullptr; }, kWaitMs));
        ASSERT_TRUE(lrclib.listen());
    }

    // Tears down in dependency order: the editor and the window hold raw follower pointers, and
    // the follower is waited on until the vanished player has left its list.
    void TearDown() override
    {
        editor.reset();
        player.reset();
        if (follower)
            waitUntil([this] { return follower->players().empty(); }, kWaitMs);
        follower.reset();
    }

    // The editor on its own, publishing to the fake LRCLIB.
    void openEditor(const QString &lyrics = kLyrics,
                    TimingEditor::Song song = {"Some Band", "Hello", {}, 0})
    {
        // prompts answers every dialog from script and records it; the user-agent string given
        // here reappears word for word in the publish question.
        editor = std::make_unique<TimingEditor>(
            lyrics, song, follower.get(), prompts,
            PublishSettings{lrclib.base(), QStringLiteral("Melvane/1.13 (https://x.invalid)"),
                            true});
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        // Waits for a known position, because a Space pressed before it would have nothing to
        // stamp.
        ASSERT_TRUE(waitUntil([this] { return editor->playerPosition()->isKnown(); }, kWaitMs));
    }

    // The player jumps, and the editor has heard where to.
    void playerAt(qint64 ms)
    {
        // The player seeks in microseconds; the paused player keeps the position fixed, so the
        // editor reports exactly ms once it has heard.
        player->seek(ms * 1000);
        ASSERT_TRUE(
            waitUntil([&] { return editor->playerPosition()->positionMs() == ms; }, kWaitMs))
            << "at " << ms;
    }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Keys go straight to the lines tree, where Space, Backspace and Alt+arrows are handled.
        QTest::keyClick(editor->controls().lines, Qt::Key(key), modifiers);
    }

    QString timeShown(int line) const
    {
        // Column 0 holds the stamp text, column 1 the lyric; an unstamped line shows an empty
        // string.
        return editor->controls().lines->topLevelItem(line)->text(0);
    }

    void clickLine(int line)
    {
        QTreeWidget *lines = editor->controls().lines;
        // The item's rect is in viewport coordinates, so the click is sent to the viewport at its
        // centre.
        const QRect at = lines->visualItemRect(lines->topLevelItem(line));
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, at.center());
    }

    // Stamps the five lines at 1.00, 5.50, 9.25, 14.00 and 18.75 s.
    void stampFive()
    {
        // Five stamps, one per line, since each Space stamps the current line and moves on to the
        // next.
        for (const qint64 ms : {1000, 5500, 9250, 14000, 18750}) {
            playerAt(ms);
            press(Qt::Key_Space);
        }
    }

    // saveAnswers and sendAnswers feed the dialogs; saveFilters, saveSuggestions, shown and
    // sendQuestions record what was asked.
    ScriptedWindowPrompts prompts;
    // Temporary directory that receives every saved .lrc file and serves as the engine's home.
    QTemporaryDir home;
    FakeLrclibPublish lrclib;
    std::unique_ptr<FakeMprisPlayer> player;
    std::unique_ptr<MprisFollower> follower;
    std::unique_ptr<TimingEditor> editor;
};

// The exact bytes expected: four header tags from the song, then one [mm:ss.cc] line per stamp,
// each ending in \n.
const QByteArray kFiveLines = "[ar:Some Band]\n[ti:Hello]\n[al:First]\n[length:03:21]\n"
                              "[00:01.00]Morning comes in grey\n"
                              "[00:05.50]Kettle on the stove\n"
                              "[00:09.25]Windows full of rain\n"
                              "[00:14.00]Nobody to call\n"
                              "[00:18.75]Coats along the wall\n";

TEST_F(TimingEditorTest, FiveSpacePressesAtSetPositionsGiveTheLrcFile)
{
    openEditor();
    // openEditor passes no album, so "First" can only have come from the player's metadata;
    // likewise the length from the 201.4 s track.
    EXPECT_EQ(editor->controls().album->text(), QStringLiteral("First")) << "from the player";
    EXPECT_EQ(editor->controls().length->text(), QStringLiteral("3:21"));
    EXPECT_EQ(editor->sheet().size(), 5);
    EXPECT_EQ(editor->controls().lines->currentItem(), editor->controls().lines->topLevelItem(0));

    stampFive();
    // After five stamps the current index is 5, one past the last line.
    EXPECT_EQ(editor->sheet().current(), 5);
    EXPECT_EQ(timeShown(2), QStringLiteral("00:09.25"));
    EXPECT_EQ(editor->previewLine(), 4) << "the line sung at 18.75 s";

    const QString path = home.filePath(QStringLiteral("Hello.lrc"));
    prompts.saveAnswers = {path};
    ASSERT_TRUE(editor->saveLrc());
    ASSERT_EQ(prompts.saveFilters.size(), 1);
    EXPECT_EQ(prompts.saveFilters[0],
              QStringLiteral("Lyrics with timings (*.lrc)|*.lrc|All files (*.*)|*.*"));
    // The suggested save name is "artist - title.lrc".
    EXPECT_TRUE(prompts.saveSuggestions[0].endsWith(QStringLiteral("/Some Band - Hello.lrc")));
    EXPECT_EQ(fileBytes(path), kFiveLines);
    EXPECT_FALSE(editor->hasUnsavedChanges());

    // The highlight previews the timings where the player is.
    struct Step {
        // Player position to seek to, in milliseconds.
        qint64 ms;
        // Line expected to be previewed there, -1 for none.
        int line;
    };
    for (const Step step : {Step{500, -1}, Step{1000, 0}, Step{9249, 1}, Step{9250, 2}}) {
        playerAt(step.ms);
        EXPECT_EQ(editor->previewLine(), step.line) << "at " << step.ms;
    }
    // Playing, the highlight moves on by itself, on one timer aimed at the next line.
    playerAt(13'900);
    player->setStatus(QStringLiteral("Playing"));
    EXPECT_TRUE(waitUntil([this] { return editor->previewLine() == 3; }, kWaitMs));
    EXPECT_TRUE(editor->previewTimer()->isActive());
    EXPECT_TRUE(editor->previewTimer()->isSingleShot());
    const QTreeWidgetItem *sung = editor->controls().lines->topLevelItem(3);
    // The line being sung is marked by a bold lyric column, and the previous line loses it.
    EXPECT_TRUE(sung->font(1).bold());
    EXPECT_FALSE(editor->controls().lines->topLevelItem(2)->font(1).bold());
}

TEST_F(TimingEditorTest, BackspaceTakesAStampBackAndAltArrowsMoveIt)
{
    openEditor();
    for (const qint64 ms : {1000, 5500, 9250}) {
        playerAt(ms);
        press(Qt::Key_Space);
    }
    press(Qt::Key_Backspace);
    EXPECT_EQ(editor->sheet().current(), 2);
    EXPECT_FALSE(editor->sheet().lines()[2].isStamped());
    EXPECT_EQ(timeShown(2), QString());
    EXPECT_EQ(editor->controls().lines->currentItem(), editor->controls().lines->topLevelItem(2));

    // The line just stamped moves: twice earlier, once later.
    press(Qt::Key_Up, Qt::AltModifier);
    press(Qt::Key_Up, Qt::AltModifier);
    press(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(editor->sheet().lines()[1].ms, 5400);
    EXPECT_EQ(timeShown(1), QStringLiteral("00:05.40"));
    EXPECT_EQ(editor->sheet().current(), 2) << "the arrows move no line";

    // A line chosen is the one Alt+arrows move and the next Space stamps.
    editor->controls().lines->setCurrentItem(editor->controls().lines->topLevelItem(0));
    press(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(editor->sheet().lines()[0].ms, 1100);
    playerAt(1200);
    press(Qt::Key_Space);
    EXPECT_EQ(editor->sheet().lines()[0].ms, 1200);
    EXPECT_EQ(editor->sheet().current(), 1);

    // Space and Backspace are the lines' own: the words change only when asked for.
    EXPECT_EQ(editor->sheet().lines()[0].text, QStringLiteral("Morning comes in grey"));
    EXPECT_TRUE(editor->hasUnsavedChanges());

    // The person's timing fix for every song goes into each stamp.
    editor->setOffsetMs(300);
    playerAt(9000);
    editor->controls().lines->setCurrentItem(editor->controls().lines->topLevelItem(2));
    press(Qt::Key_Space);
    EXPECT_EQ(editor->sheet().lines()[2].ms, 9300);
}

TEST_F(TimingEditorTest, AClickOnAStampedLinePlaysTheSongFromThere)
{
    openEditor();
    stampFive();
    // 30 s lies past every stamp, so the click below is what moves the player.
    playerAt(30'000);
    clickLine(1);
    ASSERT_TRUE(waitUntil([this] { return !player->setPositionCalls().isEmpty(); }, kWaitMs));
    EXPECT_EQ(player->setPositionCalls()[0], (QPair<QString, qint64>(kTrackId, 5'500'000)));
    ASSERT_TRUE(waitUntil([this] { return editor->previewLine() == 1; }, kWaitMs))
        << "the player said where it went";
    // The position and preview come from what the player reports after seeking, not from the click
    // alone.
    EXPECT_EQ(editor->playerPosition()->positionMs(), 5500);
    EXPECT_EQ(editor->sheet().current(), 1) << "the line clicked is the one to stamp";

    // A player that cannot seek is not asked to.
    player->setCanSeek(false);
    // The editor must have heard that the player cannot seek before the click, or the click could
    // still ask it to.
    ASSERT_TRUE(waitUntil([this] { return !follower->followed()->canSeek; }, kWaitMs));
    clickLine(3);
    // A fixed 100 ms pause, so a late setPosition call would have time to arrive before the count
    // is checked.
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(player->setPositionCalls().size(), 1);
    EXPECT_EQ(editor->controls().status->text(),
              QStringLiteral("The player cannot be told where to play."));
    EXPECT_EQ(editor->playerPosition()->positionMs(), 5500);
}

TEST_F(TimingEditorTest, PublishShowsWhatIsSentAndSendsOnlyWhenTheAnswerIsYes)
{
    // Album empty and length 0; the cleared length field then makes publish stop at the first
    // rule.
    openEditor(kLyrics, {"Some Band", "Hello", "", 0});
    editor->controls().length->clear();
    editor->publish();
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].text,
              QStringLiteral("LRCLIB needs the artist, the title and the length of the song. "
                             "Fill in the length (m:ss)."));
    // The refusal puts the cursor in the field that needs filling.
    EXPECT_TRUE(editor->controls().length->hasFocus());
    editor->controls().length->setText(QStringLiteral("3:21"));
    editor->controls().lines->setFocus();

    for (const qint64 ms : {1000, 5500, 9250, 14000}) {
        playerAt(ms);
        press(Qt::Key_Space);
    }
    // Four of five lines stamped, so publishing is refused with a count of the unstamped lines.
    editor->publish();
    ASSERT_EQ(prompts.shown.size(), 2);
    EXPECT_EQ(prompts.shown[1].text,
              QStringLiteral("One line has no time yet. Time them, or remove them, before "
                             "publishing."));
    playerAt(18'750);
    press(Qt::Key_Space);

    // Asked, and cancelled: nothing goes out.
    editor->publish();
    ASSERT_EQ(prompts.sendQuestions.size(), 1);
    EXPECT_EQ(prompts.sendQuestions[0].question,
              QStringLiteral("Publish these timed lyrics of \"Some Band \u2013 Hello\" to LRCLIB? "
                             "Everyone can read what is published there, and Melvane cannot take "
                             "it back. This is what is sent, with Melvane's name "
                             "(Melvane/1.13 (https://x.invalid)):"));
    // The preview lists the address, the song fields (duration 201 from "3:21", album from the
    // player) and both lyric forms, with the plain lyrics stripped of stamps and of the \r.
    EXPECT_EQ(prompts.sendQuestions[0].whatIsSent,
              QStringLiteral("To: ") + lrclib.base().toString() +
                  QStringLiteral("/api/publish\n\n"
                                 "trackName: Hello\n"
                                 "artistName: Some Band\n"
                                 "albumName: First\n"
                                 "duration: 201\n\n"
                                 "syncedLyrics:\n"
                                 "[00:01.00]Morning comes in grey\n"
                                 "[00:05.50]Kettle on the stove\n"
                                 "[00:09.25]Windows full of rain\n"
                                 "[00:14.00]Nobody to call\n"
                                 "[00:18.75]Coats along the wall\n\n"
                                 "plainLyrics:\n"
                                 "Morning comes in grey\n"
                                 "Kettle on the stove\n"
                                 "Windows full of rain\n"
                                 "Nobody to call\n"
                                 "Coats along the wall"));
    // A no creates no job at all.
    EXPECT_EQ(editor->publishJob(), nullptr);
    EXPECT_EQ(editor->controls().status->text(), QStringLiteral("Nothing was sent."));
    // A 100 ms pause before checking that the server saw no request.
    waitUntil([] { return false; }, 100);
    EXPECT_TRUE(lrclib.requests().isEmpty());

    // Yes: the challenge is solved and the lyrics go, exactly as shown.
    prompts.sendAnswers = {true};
    QSignalSpy finished(editor.get(), &TimingEditor::publishFinished);
    editor->publish();
    ASSERT_TRUE(finished.wait(kWaitMs));
    // The outcome travels as a PublishOutcome inside the signal's first argument.
    EXPECT_EQ(finished[0][0].value<PublishOutcome>().end, PublishOutcome::End::Published);
    ASSERT_EQ(lrclib.published().size(), 1);
    // The JSON body carries the same fields and lyrics as the preview, in this field order.
    EXPECT_EQ(lrclib.published()[0],
              R"({"trackName":"Hello","artistName":"Some Band","albumName":"First",)"
              R"("duration":201,"plainLyrics":"Morning comes in grey\nKettle on the stove\n)"
              R"(Windows full of rain\nNobody to call\nCoats along the wall",)"
              R"("syncedLyrics":"[00:01.00]Morning comes in grey\n[00:05.50]Kettle on the )"
              R"(stove\n[00:09.25]Windows full of rain\n[00:14.00]Nobody to call\n)"
              R"([00:18.75]Coats along the wall"})");
    EXPECT_EQ(editor->controls().status->text(), QStringLiteral("Published to LRCLIB."));
    EXPECT_FALSE(editor->controls().progress->isVisible());
    EXPECT_TRUE(editor->controls().publish->isEnabled());

    // Refused: the person is told LRCLIB's words.
    lrclib.setForgetChallenges(true);
    prompts.sendAnswers = {true};
    editor->publish();
    ASSERT_TRUE(finished.wait(kWaitMs));
    ASSERT_EQ(prompts.shown.size(), 3);
    EXPECT_EQ(prompts.shown[2].text,
              QStringLiteral("The lyrics were not published: IncorrectPublishTokenError: The "
                             "provided publish token is incorrect"));
    EXPECT_EQ(prompts.shown[2].icon, PromptIcon::Critical);
    // The rejected attempt adds nothing to the published list.
    EXPECT_EQ(lrclib.published().size(), 1);
}

TEST_F(TimingEditorTest, TheWindowStaysResponsiveWhileSolvingAndCancelStopsIt)
{
    // A target that cannot be met keeps the job in its solving phase until it is cancelled.
    lrclib.setTargets({FakeLrclibPublish::kImpossibleTarget});
    openEditor();
    stampFive();
    prompts.sendAnswers = {true};
    editor->publish();
    const PublishJob *job = editor->publishJob();
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(waitUntil([job] { return job->phase() == PublishJob::Phase::Solving; }, kWaitMs));
    EXPECT_TRUE(editor->controls().progress->isVisible());
    EXPECT_TRUE(editor->controls().cancel->isVisible());
    // While solving, progress and Cancel are shown and Publish cannot start a second job.
    EXPECT_FALSE(editor->controls().publish->isEnabled());

    // A tick of 10 ms keeps coming while the challenge is worked on, and so does the work.
    int ticks = 0;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start();
    const quint64 triedBefore = job->tried();
    ASSERT_TRUE(waitUntil([&ticks] { return ticks >= 30; }, kWaitMs));
    EXPECT_EQ(job->phase(), PublishJob::Phase::Solving);
    EXPECT_GT(job->tried(), triedBefore);
    EXPECT_TRUE(editor->controls().progress->format().startsWith(
        QStringLiteral("Solving LRCLIB's challenge: ")));
    // And keys are handled between the slices: a line is stamped while the work goes on.
    editor->controls().lines->setCurrentItem(editor->controls().lines->topLevelItem(0));
    // A stamp made mid-solve lands at once, and the slice timer keeps going.
    playerAt(1100);
    press(Qt::Key_Space);
    EXPECT_EQ(editor->sheet().lines()[0].ms, 1100);
    EXPECT_TRUE(job->sliceTimer()->isActive());

    QSignalSpy finished(editor.get(), &TimingEditor::publishFinished);
    // Cancel ends the job synchronously: the signal is already counted with no wait.
    QTest::mouseClick(editor->controls().cancel, Qt::LeftButton);
    ASSERT_EQ(finished.size(), 1) << "at once";
    EXPECT_EQ(finished[0][0].value<PublishOutcome>().end, PublishOutcome::End::Stopped);
    EXPECT_FALSE(job->sliceTimer()->isActive());
    EXPECT_FALSE(editor->controls().progress->isVisible());
    EXPECT_FALSE(editor->controls().cancel->isVisible());
    EXPECT_EQ(editor->controls().status->text(),
              QStringLiteral("Publishing stopped: nothing was sent."));
    const int ticksAtCancel = ticks;
    // Five more ticks pass with no second finished signal.
    ASSERT_TRUE(waitUntil([&] { return ticks >= ticksAtCancel + 5; }, kWaitMs));
    EXPECT_EQ(finished.size(), 1);
    // Only the challenge was requested; the publish call was never made.
    EXPECT_EQ(lrclib.paths(), QList<QByteArray>{"POST /api/request-challenge"});
    EXPECT_TRUE(prompts.shown.isEmpty());
}

// The lyrics window with a plain LRCLIB row for the song the player has.
class TimingFromTheLyricsWindowTest : public TimingEditorTest {
protected:
    // Returns early after a skip or fatal failure in the base SetUp, since that function's ASSERTs
    // return only from itself.
    void SetUp() override
    {
        TimingEditorTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // The five sites answer every request with a bare 200 and body "x".
        ASSERT_TRUE(sites.listen("HTTP/1.0 200 OK\r\n\r\nx"));
        ASSERT_TRUE(search.listen());
        // Every search gets the Hello track with plain lyrics only, the \r removed.
        search.answerEverything(
            FakeLrclib::reply(200, helloTrack({}, QString(kLyrics).replace(u'\r', QString()))));
        engine = lrclibOnlyEngine(sites, search, home.path(), prompts);
        engine->setTimings({1, 3000, 3000});
        window = std::make_unique<LyricsWindow>(*engine, prompts, QFont(), QCursor());
        // The window follows the same player, so its followed lines move with the seeks below.
        window->setMprisFollower(follower.get());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        engine->startSearch(QStringLiteral("Some Band"), QStringLiteral("Hello"));
        // One finished search must give exactly one row for the tests to work on.
        ASSERT_TRUE(waitUntil([this] { return !engine->isSearching(); }, kWaitMs));
        ASSERT_EQ(window->resultRowCount(), 1);
    }

    // The window goes first, as it holds the follower that the base TearDown resets.
    void TearDown() override
    {
        window.reset();
        TimingEditorTest::TearDown();
    }

    FiveSites sites;
    FakeLrclib search;
    std::unique_ptr<SearchEngine> engine;
    std::unique_ptr<LyricsWindow> window;
};

TEST_F(TimingFromTheLyricsWindowTest, TheMenuOpensTheEditorAndUseShowsTheTimingsFollowed)
{
    QTextEdit *box = part<QTextEdit>(*window, "Text1");
    // Plain lyrics have no stamps, so the window follows nothing yet.
    EXPECT_FALSE(window->follow().isFollowing()) << "plain lyrics: nothing to follow";
    const ContextMenu menu(*box, kWaitMs);
    ASSERT_NE(menu.menu(), nullptr);
    QAction *timing = menu.action(QStringLiteral("Time these lyrics\u2026"));
    ASSERT_NE(timing, nullptr);
    EXPECT_TRUE(timing->isEnabled());
    timing->trigger();
    // The menu stays open after trigger, so it is closed by hand.
    menu.menu()->close();

    TimingEditor *opened = window->timingEditor();
    ASSERT_NE(opened, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(opened));
    EXPECT_EQ(opened->sheet().size(), 5);
    EXPECT_EQ(opened->sheet().lines()[4].text, QStringLiteral("Coats along the wall"));
    // Artist, title, album and length are carried in from the row and the player.
    EXPECT_EQ(opened->controls().artist->text(), QStringLiteral("Some Band"));
    EXPECT_EQ(opened->controls().title->text(), QStringLiteral("Hello"));
    EXPECT_EQ(opened->controls().album->text(), QStringLiteral("First"));
    EXPECT_EQ(opened->controls().length->text(), QStringLiteral("3:21"));
    // Opening again returns the editor already open.
    window->openTimingEditor();
    EXPECT_EQ(window->timingEditor(), opened) << "one at a time";

    ASSERT_TRUE(waitUntil([&] { return opened->playerPosition()->isKnown(); }, kWaitMs));
    // Same five stamps as stampFive, but on the editor the window opened, since the fixture's own
    // editor is empty here.
    for (const qint64 ms : {1000, 5500, 9250, 14000, 18750}) {
        player->seek(ms * 1000);
        ASSERT_TRUE(
            waitUntil([&] { return opened->playerPosition()->positionMs() == ms; }, kWaitMs));
        QTest::keyClick(opened->controls().lines, Qt::Key_Space);
    }
    QSignalSpy used(opened, &TimingEditor::useRequested);
    QTest::mouseClick(opened->controls().use, Qt::LeftButton);
    ASSERT_EQ(used.size(), 1);
    // Use hands over the same LRC text that saving writes.
    EXPECT_EQ(used[0][0].toString().toUtf8(), kFiveLines);

    // The window follows the person's timings where the player is.
    ASSERT_TRUE(waitUntil([this] { return window->follow().isFollowing(); }, kWaitMs));
    // The heading marks the lyrics as the person's own timings.
    EXPECT_EQ(window->heading(), QStringLiteral("Some Band \u2013 Hello \u00b7 your timings"));
    EXPECT_TRUE(waitUntil([this] { return window->follow().currentLine() == 4; }, kWaitMs));
    player->seek(6'000'000);
    ASSERT_TRUE(waitUntil([this] { return window->follow().currentLine() == 1; }, kWaitMs));
    // The followed line is shown as one extra selection on its block.
    const QList<QTextEdit::ExtraSelection> selections = box->extraSelections();
    ASSERT_EQ(selections.size(), 1);
    EXPECT_EQ(selections[0].cursor.block().text(), QStringLiteral("Kettle on the stove"));

    // A change the player announces leaves them in place.
    player->setRate(1.0);
    // A 100 ms pause so that the rate change has arrived before checking.
    waitUntil([] { return false; }, 100);
    EXPECT_TRUE(window->follow().isFollowing());
    EXPECT_EQ(window->follow().currentLine(), 1);

    // Saved from the window, they are the editor's file.
    const QString path = home.filePath(QStringLiteral("from-window.lrc"));
    prompts.saveAnswers = {path};
    // Saving from the window writes the timings taken from the editor.
    window->saveLyrics();
    EXPECT_EQ(fileBytes(path), kFiveLines);

    // The row clicked again shows its own lyrics.
    window->showRow(0);
    EXPECT_FALSE(window->follow().isFollowing());
    EXPECT_EQ(box->toPlainText(), QString(kLyrics).replace(u'\r', QString()));
}

} // namespace
