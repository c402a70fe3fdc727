/*
 * Tests the program shell that joins the search window, its engine and the prompts: exit, update,
 * web searches, the menus, the music-folder lyrics job, fonts, the modal About and version-history
 * windows, and the program's keys. Each test gets a fresh temporary home folder and five local
 * sites that answer with a bare 200. It also gets a config whose web search, store, homepage and
 * email are fixed, a recording shell that notes what would be opened or started, and a Program
 * built from them. Scripted prompts answer from queued values and log what they showed, and each
 * exit only bumps a counter. Modal windows are checked from a zero-delay timer that runs inside
 * their own event loop.
 */
#include "app/programshell.h"

#include "app/mainmenu.h"
#include "app/settings.h"
#include "library/musicfiles.h"
#include "search/searchengine.h"
#include "support/fakelrclib.h"
#include "support/fivesites.h"
#include "support/fixtures.h"
#include "support/modalanswer.h"
#include "support/qtprinters.h"
#include "support/recordingshell.h"
#include "support/scriptedwindowprompts.h"
#include "support/testenv.h"
#include "support/windowfixture.h"
#include "ui/aboutwindow.h"
#include "ui/desktopshell.h"
#include "ui/dialogprompts.h"
#include "ui/imagebutton.h"
#include "ui/librarydialog.h"
#include "ui/lyricswindow.h"
#include "ui/searchwindow.h"
#include "ui/smallwindow.h"
#include "ui/versionhistorywindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace melvane;
using namespace melvane::test;

namespace {

// Closes a modal window when the check that runs inside it leaves, however it leaves: a failed
// assertion must not leave the test waiting for the window forever.
template <typename Window> auto closeWhenLeft(const QPointer<Window> &window)
{
    // The pointer is captured by value, so the guard still sees whether the window was deleted. If
    // the window is gone or already hidden, whatever modal widget is active is closed instead, so
    // the nested event loop still returns.
    return qScopeGuard([window] {
        // A QPointer becomes null once its widget is deleted, so this test never touches a freed
        // window.
        if (window && window->isVisible())
            window->close();
        else if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
}

// Whether some process runs the program or script at path.
bool anyProcessRuns(const QString &path)
{
    // Command lines in /proc hold file names in the local 8-bit file-name encoding, so the path is
    // converted the same way before comparing bytes.
    const QByteArray wanted = QFile::encodeName(path);
    // Every directory is tried, not only numeric ones. Entries that are not processes have no
    // cmdline file, so the open below fails and they are skipped.
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &process : processes) {
        // The file holds the process's arguments separated by NUL bytes. A script started through
        // its #! line shows up as an argument of the interpreter, so any argument is compared, not
        // just the first.
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(process));
        // A process that ends between the listing and the read either fails to open or reads
        // empty, and either way it does not match.
        if (commandLine.open(QIODevice::ReadOnly) &&
            commandLine.readAll().split('\0').contains(wanted))
            return true;
    }
    // Only a match in some process's arguments returns true, so an empty or unreadable /proc gives
    // false.
    return false;
}

// A running program: engine, windows and shell, with the end of the process noted.
struct Program {
    // The members are built in declaration order: prompts, then engine, search and programShell.
    // Each one exists before the next takes it, and the initialiser list follows that order.
    Program(const QString &home, const DeploymentConfig &config, Shell &shell)
        : engine(SourceTable(config), ProgramFolder(home, home), prompts)
        , search(engine, prompts, shell, config)
        , programShell(search, prompts, shell, config, ProgramFolder(home, home))
    {
        engine.setTimings({1, 5000, 5000});
        // The callback only counts calls, so a test can check that the exit ran exactly once and
        // the test process goes on. Capturing this holds because programShell is a member and dies
        // with the Program.
        programShell.setEndProcess([this] { ++ended; });
        search.show();
        // The tick starts only after the window is shown, so tests that watch it find it already
        // running.
        search.startPlayerTick();
    }

    // Declared first because the engine, the search window and the shell are all built with these
    // prompts.
    ScriptedWindowPrompts prompts;
    SearchEngine engine;
    SearchWindow search;
    ProgramShell programShell;
    // Number of times the program asked to end its process.
    int ended = 0;
};

// Members are destroyed in reverse order, so the program goes first, before the shell it refers to
// and before the home folder is removed.
class ProgramShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake sites must bind before anything points at them, and a failed assert here stops
        // the test before it runs. The canned reply is an HTTP/1.0 200 with no body.
        ASSERT_TRUE(sites.listen("HTTP/1.0 200 OK\r\n\r\n"));
        // The config from the fake sites points the lyric sources at the local listeners. The
        // overrides below give the exact addresses that the tests compare against verbatim.
        config = sites.config();
        config.webSearch = *HostPort::parse(QStringLiteral("search.example:8080"));
        config.store = *HostPort::parse(QStringLiteral("store.example"));
        config.homepage = QStringLiteral("https://melvane.example/");
        config.email = QStringLiteral("help@melvane.example");
        // Built only after the config is complete, so every part sees the overrides. Tests that
        // change the config build a new Program afterwards.
        program = std::make_unique<Program>(home.path(), config, shell);
    }

    // Settings file in the home folder; tests use its existence to tell whether the exit's save
    // step ran.
    QString settingsPath() const { return home.filePath(QStringLiteral("settings.ini")); }
    // Splitting on '\n' keeps each '\r'. A file of 28 lines, each ended by "\r\n", gives 29
    // pieces, the last one empty.
    QList<QByteArray> settingsLines() const { return fileBytes(settingsPath()).split('\n'); }

    // Removed with everything in it when the fixture is destroyed.
    QTemporaryDir home;
    FiveSites sites;
    DeploymentConfig config;
    RecordingShell shell;
    // Held by pointer so a test can drop it or build a fresh one with a changed config.
    std::unique_ptr<Program> program;
};

TEST_F(ProgramShellTest, ExitSavesTheSettingsAndClosesEverythingEvenDuringASearch)
{
    // Silent sites never answer, so the search stays running when exit is pressed.
    for (const auto &site : sites)
        site->setScript(SiteScript::silence());
    SearchWindow &search = program->search;
    // This checkbox is stored as the eleventh settings line, checked below.
    part<QCheckBox>(search, "Check5")->setChecked(true);
    part<QLineEdit>(search, "Text1")->setText(QStringLiteral("a"));
    part<QLineEdit>(search, "Text2")->setText(QStringLiteral("b"));
    // Turned off so starting the search does not show the lyrics window, as asserted below.
    program->engine.options().popupOnSearch = false;
    // Image8 starts the search.
    QTest::mouseClick(part<ImageButton>(search, "Image8"), Qt::LeftButton);
    ASSERT_TRUE(program->engine.state().searchRunning);
    ASSERT_FALSE(search.lyricsWindow()->isVisible());

    // Image4 is the close button whose tooltip names Ctrl+Q.
    QTest::mouseClick(part<ImageButton>(search, "Image4"), Qt::LeftButton);
    EXPECT_EQ(program->ended, 1);
    EXPECT_FALSE(search.isVisible());
    const QList<QByteArray> lines = settingsLines();
    // 28 lines, each ended by "\r\n", split into 29 pieces, the last one empty.
    ASSERT_EQ(lines.size(), 29) << "28 lines, each ended";
    // Index 10 is the eleventh line; the ticked box is written as " 1" with a leading space.
    EXPECT_EQ(lines[10], " 1\r") << "Only show high relevancy matches";
}

TEST_F(ProgramShellTest, AnExitFinishesWhenTheSettingsCannotBeWritten)
{
    // A folder that is gone cannot take the file, for root as for anyone.
    ASSERT_TRUE(QDir(home.path()).removeRecursively());
    // Called directly, so no button or prompt comes between the test and the save that fails.
    program->programShell.exitProgram();
    EXPECT_EQ(program->ended, 1);
    EXPECT_FALSE(program->search.isVisible());
    // The folder was removed, so the save cannot have created the file.
    EXPECT_FALSE(QFile::exists(settingsPath()));
}

TEST_F(ProgramShellTest, TheUpdateAsksFirstAndHandsOverOnYes)
{
    // With no yes answers queued the prompt gets no, so nothing starts, the process does not end
    // and no settings are saved.
    part<QPushButton>(program->search, "Command1")->click();
    EXPECT_EQ(program->prompts.questions,
              QList<QString>{QStringLiteral("The program will now close and attempt to update if "
                                            "there\r\nare any new updates available.\r\n\r\n"
                                            "Would you like to continue?")});
    EXPECT_TRUE(shell.started.isEmpty());
    EXPECT_EQ(program->ended, 0);
    EXPECT_FALSE(QFile::exists(settingsPath()));

    // One queued yes, used by the update prompt reached from the menu.
    program->prompts.yesAnswers = {true};
    program->programShell.mainMenu().updatep->trigger();
    EXPECT_EQ(shell.started,
              QStringList{home.filePath(QStringLiteral("update.exe")) + QStringLiteral(" in /")});
    EXPECT_EQ(program->ended, 1);
    // The settings are saved before the program hands over to the updater.
    EXPECT_TRUE(QFile::exists(settingsPath()));
}

TEST_F(ProgramShellTest, YesStartsTheUpdaterOnce)
{
    // The fixture's program is dropped first so that only this program, with the real desktop
    // shell, reacts to the update.
    program.reset();
    DesktopShell desktop;
    Program real(home.path(), config, desktop);
    const QString marker = home.filePath(QStringLiteral("started"));
    const QString updater = home.filePath(QStringLiteral("update.exe"));
    // The script appends its argument count to the marker on each run. A single run with no
    // arguments leaves exactly "0\n".
    ASSERT_TRUE(writeFile(updater, "#!/bin/sh\necho \"$#\" >> '" + marker.toUtf8() + "'\n"));
    // The owner's execute bit is needed for the script to be run at all.
    QFile::setPermissions(updater, QFile::permissions(updater) | QFileDevice::ExeOwner);

    real.prompts.yesAnswers = {true};
    // Called directly: the queued yes answers the question, the updater starts and the end is
    // counted.
    real.programShell.promptForUpdate();
    EXPECT_EQ(real.ended, 1);
    // Every copy it started is running or has written by now: wait until none runs.
    ASSERT_TRUE(
        waitUntil([&] { return QFile::exists(marker) && !anyProcessRuns(updater); }, 10000));
    EXPECT_EQ(fileBytes(marker), "0\n") << "started once, without arguments";
}

// With artist "Aa Bb" and song "Cc Dd" the web search asks for q=Aa+Bb+Cc+Dd+lyrics. Spaces become
// '+' and the ampersand in "AC & DC" is left as it is. The store search takes only the artist,
// with spaces and ampersand unencoded.
TEST_F(ProgramShellTest, WebSearchesOpenTheirAddresses)
{
    SearchWindow &search = program->search;
    MainMenu &menu = program->programShell.mainMenu();
    part<QLineEdit>(search, "Text1")->setText(QStringLiteral("Aa Bb"));
    part<QLineEdit>(search, "Text2")->setText(QStringLiteral("Cc Dd"));
    menu.googlesearch->trigger();
    part<QLineEdit>(search, "Text1")->setText(QStringLiteral("AC & DC"));
    menu.googlesearch->trigger();
    menu.findcd->trigger();
    EXPECT_EQ(shell.opened,
              (QStringList{"http://search.example:8080/search?hl=en&q=Aa+Bb+Cc+Dd+lyrics",
                           "http://search.example:8080/search?hl=en&q=AC+&+DC+Cc+Dd+lyrics",
                           "http://store.example/exec/obidos/external-search?keyword=AC & DC"
                           "&mode=blended&tag=hqmdjhu-39&index=music"}));

    // With only the song empty, the web search complains about the song.
    part<QLineEdit>(search, "Text2")->clear();
    menu.googlesearch->trigger();
    // With both fields empty the artist message comes instead, so the artist is checked first. The
    // store search, with no artist, shows its own message with an exclamation icon.
    part<QLineEdit>(search, "Text1")->clear();
    menu.googlesearch->trigger();
    menu.findcd->trigger();
    ASSERT_EQ(program->prompts.shown.size(), 3);
    EXPECT_EQ(program->prompts.shown[0].text, QStringLiteral("You must enter a song."));
    EXPECT_EQ(program->prompts.shown[1].text, QStringLiteral("You must enter an artist."));
    EXPECT_EQ(program->prompts.shown[2].text, QStringLiteral("You need to enter an artist."));
    EXPECT_EQ(program->prompts.shown[2].icon, PromptIcon::Exclamation);
    // None of the three refused searches opened an address.
    EXPECT_EQ(shell.opened.size(), 3);
}

TEST_F(ProgramShellTest, TheMenusCarryTheirEntries)
{
    MainMenu &menu = program->programShell.mainMenu();
    QStringList top;
    // Separators are recorded as "-" so the expected list shows where they sit.
    for (QAction *action : menu.topleftmenu->actions())
        top << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(top, (QStringList{"Help", "About..", "Version history..", "-", "Settings", "Lyrics",
                                "Lyrics on the desktop", "Lyrics for a music folder…", "-",
                                "Check for updates.."}));
    QStringList popper;
    for (QAction *action : menu.popper->actions())
        popper << action->text();
    EXPECT_EQ(popper, (QStringList{"Google lyrics search", "Find music CD's by artist"}));

    // The settings item changes the search window's height, so an unchanged height means it did
    // nothing.
    const int height = program->search.height();
    menu.settings->trigger();
    EXPECT_NE(program->search.height(), height);
    menu.lyrics->trigger();
    EXPECT_TRUE(program->search.lyricsWindow()->isVisible());

    // Lyrics on the desktop: asked for from the menu, ticked there and in the tray's menu.
    EXPECT_FALSE(program->search.lyricsWindow()->isDesktopLineWanted());
    menu.desktopLine->trigger();
    EXPECT_TRUE(program->search.lyricsWindow()->isDesktopLineWanted());
    // Emitting aboutToShow makes the menu refresh its tick from the lyrics window's current wish,
    // as it would when opened.
    Q_EMIT menu.topleftmenu->aboutToShow();
    EXPECT_TRUE(menu.desktopLine->isChecked());
    menu.desktopLine->trigger();
    EXPECT_FALSE(program->search.lyricsWindow()->isDesktopLineWanted());
    Q_EMIT menu.topleftmenu->aboutToShow();
    EXPECT_FALSE(menu.desktopLine->isChecked());

    // Command4 hands this file from the home folder to the shell to open.
    part<QPushButton>(program->search, "Command4")->click();
    EXPECT_EQ(shell.files, QStringList{home.filePath(QStringLiteral("KvClassic.wmz"))});
}

// The music folder's window leaves the search window usable, shows its counts while the
// requests wait, and Cancel lets the four in flight end before the summary.
TEST_F(ProgramShellTest, LyricsForAMusicFolderRunBesideTheSearchWindow)
{
    FakeLrclib fake;
    ASSERT_TRUE(fake.listen());
    // Every request gets this synced reply but is held back until released, so the test controls
    // when each one finishes.
    fake.answerEverything(
        FakeLrclib::reply(200, R"({"trackName":"Any","artistName":"Some Band","duration":1,)"
                               R"("syncedLyrics":"[00:00.25] La la"})")
            .heldBack());
    config.lrclibBase = fake.base();
    config.lrclibEnabled = true;
    // Rebuilt because the fixture's program was made before LRCLIB was enabled and pointed at the
    // fake.
    program = std::make_unique<Program>(home.path(), config, shell);
    const QString music = home.filePath(QStringLiteral("Music"));
    // Six tagged copies named song1.ogg to song6.ogg, so the counts read "of 6 files".
    for (int i = 1; i <= 6; ++i) {
        ASSERT_TRUE(copyTagged(QStringLiteral("silence.ogg"),
                               music + QStringLiteral("/song%1.ogg").arg(i),
                               QStringLiteral("Some Band"), QStringLiteral("Song %1").arg(i)));
    }

    // A null answer is a cancelled folder chooser: the title is still logged, but no dialog is
    // made.
    program->prompts.folderAnswer = std::nullopt;
    program->programShell.mainMenu().musicfolder->trigger();
    EXPECT_EQ(program->prompts.folderTitles, QStringList{"Lyrics for a music folder"});
    EXPECT_FALSE(program->programShell.libraryDialog()) << "the chooser was cancelled";

    program->prompts.folderAnswer = music;
    program->programShell.mainMenu().musicfolder->trigger();
    const QPointer<LibraryDialog> dialog = program->programShell.libraryDialog();
    ASSERT_TRUE(dialog);
    // Releases held replies and closes the dialog however the test leaves, so no request or window
    // is left waiting.
    const auto closeAtEnd = qScopeGuard([&] {
        fake.site().releaseHeld();
        if (dialog)
            dialog->close();
    });
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // One request at a time, as LRCLIB asks of a program that fetches many songs.
    ASSERT_TRUE(waitUntil([&] { return fake.site().heldCount() == 1; }, 10000));
    EXPECT_EQ(dialog->countsLabel->text(), QStringLiteral("0 of 6 files\n"
                                                          "Synced 0    Plain 0    Instrumental 0\n"
                                                          "Not found 0    Failed 0    Skipped 0"));
    EXPECT_EQ(dialog->currentLabel->text(), QStringLiteral("song1.ogg"));

    SearchWindow &search = program->search;
    part<QLineEdit>(search, "Text1")->clear();
    // Typing into the search window while the dialog is open shows that the dialog is not modal.
    QTest::keyClicks(part<QLineEdit>(search, "Text1"), QStringLiteral("typed meanwhile"));
    EXPECT_EQ(search.artist(), QStringLiteral("typed meanwhile"));

    // Cancel disables itself and waits for the request in flight instead of dropping it.
    QTest::mouseClick(dialog->cancelButton, Qt::LeftButton);
    EXPECT_FALSE(dialog->cancelButton->isEnabled());
    EXPECT_EQ(dialog->currentLabel->text(),
              QStringLiteral("Stopping after the requests in flight…"));
    // The spy is made before the release so that the finish signal cannot be missed.
    QSignalSpy finished(dialog.data(), &LibraryDialog::jobFinished);
    fake.site().releaseHeld();
    ASSERT_TRUE(finished.wait(10000));
    // Only song1 got a reply before cancelling took effect, so the summary stops at 1 of 6 with
    // one synced file.
    EXPECT_EQ(dialog->currentLabel->text(),
              QStringLiteral("Stopped after 1 of 6 files: 1 synced, 0 plain, 0 instrumental, "
                             "0 not found, 0 failed, 0 already had lyrics, 0 without artist or "
                             "title, 0 unreadable, 0 not written."));
    EXPECT_EQ(dialog->progress->value(), 1);
    EXPECT_EQ(dialog->progress->maximum(), 6);
    EXPECT_TRUE(dialog->countsLabel->text().startsWith(QStringLiteral("1 of 6 files\n")));
    // One request in total: the other five files were never asked for.
    EXPECT_EQ(fake.site().requests().size(), 1);
    EXPECT_EQ(dialog->cancelButton->text(), QStringLiteral("Close"));
    QTest::mouseClick(dialog->cancelButton, Qt::LeftButton);
    EXPECT_FALSE(dialog && dialog->isVisible());
    // Deferred deletes are flushed so the dialog's deletion on close can be observed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull()) << "closed and deleted";
    // The .lrc is written beside the song with tag header lines. The reply's "[00:00.25] La la"
    // loses the space after the timestamp.
    EXPECT_EQ(fileBytes(music + QStringLiteral("/song1.lrc")),
              "[ar:Some Band]\n[ti:Song 1]\n[al:First Album]\n[length:00:01]\n[00:00.25]La la\n");
}

// At the end the window names the last file that failed and why, as the command line tells
// each failure on standard error.
TEST_F(ProgramShellTest, TheMusicFolderWindowSaysWhyAFileFailed)
{
    FakeLrclib fake;
    ASSERT_TRUE(fake.listen());
    // Every request fails with 400. The summary shows the file relative to the chosen folder and
    // joins the reply's name and message as "BadRequest: no".
    fake.answerEverything(
        FakeLrclib::reply(400, R"({"statusCode":400,"name":"BadRequest","message":"no"})"));
    config.lrclibBase = fake.base();
    config.lrclibEnabled = true;
    program = std::make_unique<Program>(home.path(), config, shell);
    const QString music = home.filePath(QStringLiteral("Music"));
    ASSERT_TRUE(copyTagged(QStringLiteral("silence.ogg"), music + QStringLiteral("/a/song.ogg"),
                           QStringLiteral("Some Band"), QStringLiteral("Song")));
    program->prompts.folderAnswer = music;
    program->programShell.mainMenu().musicfolder->trigger();
    const QPointer<LibraryDialog> dialog = program->programShell.libraryDialog();
    ASSERT_TRUE(dialog);
    const auto closeAtEnd = qScopeGuard([&] {
        if (dialog)
            dialog->close();
    });
    QSignalSpy finished(dialog.data(), &LibraryDialog::jobFinished);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(dialog->currentLabel->text(),
              QStringLiteral("1 file: 0 synced, 0 plain, 0 instrumental, 0 not found, 1 failed, "
                             "0 already had lyrics, 0 without artist or title, 0 unreadable, "
                             "0 not written.\n"
                             "Last failure: a/song.ogg: HTTP 400 (BadRequest: no)"));
}

TEST_F(ProgramShellTest, AMusicFolderIsNotAskedForWithLrclibTurnedOff)
{
    struct Case {
        const char *name;
        bool enabled;
        bool ticked;
        const char *message;
    };
    // Either LRCLIB being off in the config or its source box being unticked blocks the job, each
    // with its own message.
    const Case cases[] = {
        {"turned off in melvane.conf", false, true, "LRCLIB is turned off in melvane.conf."},
        {"its box unticked", true, false, "The LRCLIB box is unticked in the settings."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        config.lrclibEnabled = c.enabled;
        // A fresh program per case, since the config is read when it is built.
        program = std::make_unique<Program>(home.path(), config, shell);
        sourceBox(program->search, kLrclibSource)->setChecked(c.ticked);
        // A folder is ready to be given, so an empty title log proves the chooser was never asked
        // for.
        program->prompts.folderAnswer = home.path();
        program->programShell.mainMenu().musicfolder->trigger();
        EXPECT_TRUE(program->prompts.folderTitles.isEmpty());
        EXPECT_FALSE(program->programShell.libraryDialog());
        ASSERT_EQ(program->prompts.shown.size(), 1);
        EXPECT_EQ(program->prompts.shown[0].text, QString::fromLatin1(c.message));
    }
}

TEST_F(ProgramShellTest, AChosenFontIsKeptAcrossARestart)
{
    SearchWindow &search = program->search;
    bool pollingPaused = false;
    // Runs while the font choice is asked for. It records whether Timer1 was stopped at that
    // moment, and Timer1 runs again afterwards.
    program->prompts.onFontDialog = [&] {
        pollingPaused = !part<QTimer>(search, "Timer1")->isActive();
    };
    program->prompts.fontAnswer =
        FontChoice{QStringLiteral("DejaVu Sans Mono"), false, true, 13, false, true};
    part<QPushButton>(search, "Command3")->click();
    EXPECT_TRUE(pollingPaused);
    EXPECT_TRUE(part<QTimer>(search, "Timer1")->isActive());
    QFont font = part<QTextEdit>(*search.lyricsWindow(), "Text1")->font();
    EXPECT_EQ(font.family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_TRUE(font.italic());

    // No answer is a cancelled dialog: the font and the timer are left as they were.
    program->prompts.fontAnswer.reset();
    part<QPushButton>(search, "Command3")->click(); // cancelled
    EXPECT_EQ(part<QTextEdit>(*search.lyricsWindow(), "Text1")->font().family(),
              QStringLiteral("DejaVu Sans Mono"));
    EXPECT_TRUE(part<QTimer>(search, "Timer1")->isActive());

    program->programShell.exitProgram();
    const QList<QByteArray> lines = settingsLines();
    EXPECT_EQ(lines.mid(18, 6), (QList<QByteArray>{"DejaVu Sans Mono\r", "False\r", "True\r",
                                                   " 13\r", "False\r", "True\r"}));

    // A fresh program reading the saved file shows that the font survives a restart.
    program = std::make_unique<Program>(home.path(), config, shell);
    loadSettings(program->search, settingsPath(), {});
    font = part<QTextEdit>(*program->search.lyricsWindow(), "Text1")->font();
    EXPECT_EQ(font.family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(font.pointSizeF(), 13);
    EXPECT_TRUE(font.underline());
}

TEST_F(ProgramShellTest, TheAboutWindowIsModalWhileTheTickRuns)
{
    int ticks = 0;
    QObject::connect(part<QTimer>(program->search, "Timer1"), &QTimer::timeout,
                     [&ticks] { ++ticks; });
    // A 20 ms poll lets ticks arrive quickly while About is open.
    program->search.setPollInterval(20);
    bool checked = false;
    // Runs once the About window's own event loop is going, since triggering the menu item blocks
    // until the window closes.
    QTimer::singleShot(0, [&] {
        const QPointer<AboutWindow> about = program->programShell.aboutWindow();
        const auto closer = closeWhenLeft(about);
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), about);
        EXPECT_TRUE(about->isModal());
        EXPECT_EQ(about->parentWidget(), &program->search);
        EXPECT_EQ(about->version1->text(), QStringLiteral("Melvane"));
        EXPECT_EQ(about->Label1->text(),
                  QStringLiteral(
                      "Melvane is a windows software program designed to find and download the "
                      "lyrics (song text) of your choice. When using this program you will have "
                      "access to over a million different lyrics collected from various up to "
                      "date sources on the internet. Melvane can be configured in many different "
                      "ways to fit your needs, it can even automatically retrieve the lyrics "
                      "from the very popular music player Winamp. The wide variety of useful "
                      "settings along with the slim and simple interface, is what makes it a "
                      "one of a kind software who few dare to compete with. Melvane will easily "
                      "find almost any lyric for almost any song within a second of pressing the "
                      "search button."));
        EXPECT_EQ(about->Label6->text(), QStringLiteral("Homepage:"));
        EXPECT_EQ(about->Label4->text(), QStringLiteral("Support email: "));
        EXPECT_EQ(about->Label2->text(), QStringLiteral("https://melvane.example/"));
        EXPECT_EQ(about->Text1->toPlainText(), QStringLiteral("\n"));
        // Label2 opens the homepage and Label5 the support email, once by mouse and once by key,
        // giving four opened addresses in that order.
        QTest::mouseClick(about->Label2, Qt::LeftButton);
        QTest::mouseClick(about->Label5, Qt::LeftButton);
        // The keyboard follows them too.
        EXPECT_EQ(about->Label2->focusPolicy(), Qt::TabFocus);
        QTest::keyClick(about->Label2, Qt::Key_Return);
        QTest::keyClick(about->Label5, Qt::Key_Space);
        // Changed here so the second opening can show that the text is loaded again, not kept from
        // the last window.
        about->Label3->setText(QStringLiteral("changed"));
        const int before = ticks;
        // The wait runs inside the modal loop, so new ticks prove the tick is not blocked by
        // About.
        EXPECT_TRUE(waitUntil([&] { return ticks > before; }, 5000)) << "the tick keeps running";
        checked = true;
        // Image2 closes the window, which ends the modal loop so the trigger returns.
        QTest::mouseClick(about->Image2, Qt::LeftButton);
    });
    program->programShell.mainMenu().aboutly->trigger();
    EXPECT_TRUE(checked);
    EXPECT_EQ(shell.opened,
              (QStringList{"https://melvane.example/", "mailto:help@melvane.example",
                           "https://melvane.example/", "mailto:help@melvane.example"}));

    bool checkedAgain = false;
    QTimer::singleShot(0, [&] {
        const QPointer<AboutWindow> about = program->programShell.aboutWindow();
        const auto closer = closeWhenLeft(about);
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->Label3->text(), config.notice) << "freshly loaded";
        checkedAgain = true;
    });
    program->programShell.showAbout();
    EXPECT_TRUE(checkedAgain);
}

TEST_F(ProgramShellTest, TheVersionHistoryReadsAsWritten)
{
    // Lines end with "\r\n" and each entry starts with " * ", exactly as the window must give them
    // back.
    const QString expected = QStringLiteral(
        "Version 1.12\r\n"
        " * Changed the combobox in the lyricswindow to three images.\r\n"
        " * Fixed so that all other elements are invisible when you only want too see lyrics.\r\n"
        " * Added this version history box.\r\n"
        " * Fixed so that files are properly closed when you save them.\r\n"
        " * Converted all old buttons to new buttons.\r\n"
        " * Fixed a bug which caused the program to lose it's on-top functionality.\r\n"
        " * Removed some unused code.\r\n"
        "\r\n"
        "Version 1.11 and below\r\n"
        " * Many many things changed. :)\r\n");
    bool checked = false;
    QTimer::singleShot(0, [&] {
        const QPointer<VersionHistoryWindow> history = program->programShell.versionHistoryWindow();
        const auto closer = closeWhenLeft(history);
        ASSERT_NE(history, nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), history);
        EXPECT_EQ(history->version1->text(), QStringLiteral("Melvane Version History"));
        EXPECT_EQ(history->historyText(), expected);
        checked = true;
        // Image2 closes the history window and lets the menu trigger return.
        QTest::mouseClick(history->Image2, Qt::LeftButton);
    });
    program->programShell.mainMenu().vhist->trigger();
    EXPECT_TRUE(checked);
}

TEST_F(ProgramShellTest, ClosingAWindowHidesItAndTheProgramGoesOn)
{
    SearchWindow &search = program->search;
    LyricsWindow *lyrics = search.lyricsWindow();
    lyrics->show();
    lyrics->showLyrics(QStringLiteral("kept"));
    // Spies on the application's last-window signal, which must not fire if closing only hides.
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);

    // As with the search window in the tray: the lyrics window is the last one shown.
    search.hide();
    QCloseEvent closeLyrics;
    QApplication::sendEvent(lyrics, &closeLyrics);
    // The close is ignored and the window merely hidden, so its text is kept for the next showing.
    EXPECT_FALSE(closeLyrics.isAccepted());
    EXPECT_FALSE(lyrics->isVisible());
    EXPECT_EQ(part<QTextEdit>(*lyrics, "Text1")->toPlainText(), QStringLiteral("kept"));

    search.show();
    QCloseEvent closeSearch;
    QApplication::sendEvent(&search, &closeSearch);
    EXPECT_FALSE(closeSearch.isAccepted());
    // Without a tray (offscreen has none) it is minimised, as the tray picture does then.
    EXPECT_TRUE(!search.isVisible() || search.isMinimized());

    EXPECT_EQ(program->ended, 0);
    EXPECT_TRUE(lastClosed.isEmpty());
    EXPECT_FALSE(QFile::exists(settingsPath())) << "nothing of the exit ran";

    // Brought back from minimised to shown and normal.
    search.bringToFront();
    EXPECT_TRUE(search.isVisible());
    EXPECT_FALSE(search.isMinimized());
}

TEST_F(ProgramShellTest, TheApplicationsQuitRunsTheOrderlyExit)
{
    // Hooks the shell to the application's quit, so a Quit event runs the same save-and-end path
    // as the exit button.
    program->programShell.followApplicationEnd();
    part<QCheckBox>(program->search, "Check5")->setChecked(true);
    // How the session's end and QCoreApplication::quit reach the program.
    QEvent quit(QEvent::Quit);
    // Sent straight to the application object, the way a quit request reaches it.
    QCoreApplication::sendEvent(qApp, &quit);
    EXPECT_EQ(program->ended, 1);
    const QList<QByteArray> lines = settingsLines();
    ASSERT_EQ(lines.size(), 29);
    EXPECT_EQ(lines[10], " 1\r");
}

TEST_F(ProgramShellTest, TheSearchWindowComesToTheFrontFromWhereverItIs)
{
    SearchWindow &search = program->search;
    struct Case {
        const char *name;
        std::function<void()> away;
    };
    // Hidden, minimised, and sent to the tray or minimised when no tray exists.
    const Case cases[] = {
        {"hidden", [&] { search.hide(); }},
        {"minimised", [&] { search.showMinimized(); }},
        {"in the tray or minimised", [&] { search.minimiseToTray(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.away();
        search.bringToFront();
        EXPECT_TRUE(search.isVisible());
        EXPECT_FALSE(search.isMinimized());
        // After coming back, no tray icon is left behind.
        EXPECT_EQ(search.trayIcon(), nullptr);
    }
}

TEST_F(ProgramShellTest, TheStoredFontNameIsWhatTheDialogStartsFrom)
{
    struct Case {
        const char *name;
        QByteArray line19;
    };
    const Case cases[] = {{"a family the system lacks", "Verdana"}, {"no name", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray settings;
        for (int line = 1; line <= 26; ++line)
            settings += (line <= 6 ? " 1500 " : line == 19 ? c.line19 : " 0") + QByteArray("\r\n");
        ASSERT_TRUE(writeFile(settingsPath(), settings));
        program = std::make_unique<Program>(home.path(), config, shell);
        loadSettings(program->search, settingsPath(), {});
        // The stored name is kept as written, even when the system has no such family or the name
        // is empty.
        EXPECT_EQ(program->search.CommonDialog1.name, QString::fromLatin1(c.line19));

        // The dialog gives back what it was shown: the user changed nothing.
        program->prompts.onFontDialog = [&] {
            program->prompts.fontAnswer = program->prompts.fontPresets.last();
        };
        part<QPushButton>(program->search, "Command3")->click();
        // Exactly one preset, whose name is the stored one and not a substituted family.
        ASSERT_EQ(program->prompts.fontPresets.size(), 1);
        EXPECT_EQ(program->prompts.fontPresets[0].name, QString::fromLatin1(c.line19));

        program->programShell.exitProgram();
        // value() gives an empty array if the file is shorter, so a missing line fails the
        // comparison instead of crashing.
        EXPECT_EQ(settingsLines().value(18), c.line19 + '\r');
    }
}

// settings.ini names a family the system lacks with bold, italic, a size and both lines; Font,
// then OK in the real dialog with nothing touched: the six lines come back as they were.
TEST_F(ProgramShellTest, FontOkWithNothingTouchedKeepsEveryStoredValue)
{
    struct Case {
        const char *name;
        QByteArray lines19to24;
    };
    const Case cases[] = {
        {"bold, as the program first stores it",
         "Verdana\r\nTrue\r\nFalse\r\n 10\r\nFalse\r\nFalse"},
        {"every style", "Verdana\r\nTrue\r\nTrue\r\n 14.5\r\nTrue\r\nTrue"},
        {"no style", "Verdana\r\nFalse\r\nFalse\r\n 9\r\nFalse\r\nFalse"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray settings;
        for (int line = 1; line <= 18; ++line)
            settings += (line <= 6 ? " 1500 " : " 0") + QByteArray("\r\n");
        settings += c.lines19to24 + "\r\n 0\r\n 0\r\n";
        ASSERT_TRUE(writeFile(settingsPath(), settings));

        // Real dialog prompts here, so the real font dialog opens and is answered by pressing OK
        // untouched.
        DialogPrompts prompts;
        SearchEngine engine(SourceTable(config), ProgramFolder(home.path(), home.path()), prompts);
        SearchWindow search(engine, prompts, shell, config);
        ProgramShell programShell(search, prompts, shell, config,
                                  ProgramFolder(home.path(), home.path()));
        // A no-op end, so the exit below only saves.
        programShell.setEndProcess([] {});
        loadSettings(search, settingsPath(), {});
        {
            // Accepts the font dialog when it appears. The scope ends the answerer before exit
            // runs.
            ModalAnswer<QFontDialog> ok([](QFontDialog *) {}, true);
            part<QPushButton>(search, "Command3")->click();
            EXPECT_TRUE(ok.answered);
        }
        programShell.exitProgram();
        // Each split line keeps its '\r', so joining with '\n' rebuilds the "\r\n" separators and
        // leaves a final '\r'.
        EXPECT_EQ(settingsLines().mid(18, 6).join('\n'), c.lines19to24 + '\r');
    }
}

TEST_F(ProgramShellTest, AboutAndVersionHistoryOpenOverTheSearchWindow)
{
    SearchWindow &search = program->search;
    // Moved away from the default place so that centring over it can be told apart.
    search.move(300, 200);
    struct Case {
        const char *name;
        QAction *item;
    };
    MainMenu &menu = program->programShell.mainMenu();
    const Case cases[] = {{"About", menu.aboutly}, {"Version history", menu.vhist}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QPoint offset;
        // Measures the modal window's centre against the search window's and checks the
        // stay-on-top flag before the window is answered.
        ModalAnswer<SmallWindow> answer([&](SmallWindow *window) {
            offset = window->geometry().center() - search.geometry().center();
            EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        });
        c.item->trigger();
        ASSERT_TRUE(answer.answered);
        // Up to one pixel is allowed, since centring an odd size on integer coordinates can round
        // either way.
        EXPECT_LE(std::abs(offset.x()), 1) << offset.x();
        EXPECT_LE(std::abs(offset.y()), 1) << offset.y();
    }
}

// Ctrl+F, F1 and Ctrl+Q are heard in both windows.
TEST_F(ProgramShellTest, TheProgramKeysWorkFromEitherWindow)
{
    SearchWindow &search = program->search;
    LyricsWindow *lyrics = search.lyricsWindow();
    EXPECT_EQ(program->programShell.mainMenu().aboutly->shortcut(), QKeySequence(Qt::Key_F1))
        << "the menu shows the key";
    EXPECT_EQ(part<ImageButton>(search, "Image4")->toolTip(),
              QStringLiteral("Close Melvane (Ctrl+Q)"));
    EXPECT_EQ(part<QLineEdit>(search, "Text1")->toolTip(), QStringLiteral("Artist (Ctrl+F)"));

    // The same keys are tried with each window active in turn.
    for (QWidget *window : {static_cast<QWidget *>(&search), static_cast<QWidget *>(lyrics)}) {
        SCOPED_TRACE(window->objectName().toStdString());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));

        // Focus is moved to the song field so that Ctrl+F must move it and select the artist text.
        part<QLineEdit>(search, "Text1")->setText(QStringLiteral("Some Band"));
        part<QLineEdit>(search, "Text2")->setFocus();
        QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
        // Ctrl+F activates the search window even when pressed in the lyrics window.
        EXPECT_TRUE(waitUntil([&search] { return search.isActiveWindow(); }, 5000));
        EXPECT_EQ(QApplication::focusWidget(), part<QLineEdit>(search, "Text1"));
        EXPECT_EQ(part<QLineEdit>(search, "Text1")->selectedText(), QStringLiteral("Some Band"));

        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // Answers the About window that F1 opens, so its modal loop ends.
        ModalAnswer<AboutWindow> about([](AboutWindow *) {});
        QTest::keyClick(window, Qt::Key_F1);
        EXPECT_TRUE(about.answered) << "F1 opens About";
    }

    lyrics->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(lyrics));
    // Ctrl+Q from the lyrics window runs the same exit that counts the end and saves the settings.
    QTest::keyClick(lyrics, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(program->ended, 1) << "through the orderly exit";
    EXPECT_TRUE(QFile::exists(settingsPath())) << "which saves the settings";
}

} // namespace
