/*
 * Carries out what the search window's buttons and menu entries ask for. It holds the search
 * window, prompts and shell by reference, and the configuration and program folder by value. The
 * constructor links the search window's signals to the handlers here. The menus are built on first
 * use by mainMenu, which wires their actions to the same handlers. followApplicationEnd sends
 * every application end through exitProgram, which saves settings.ini once, hides or closes each
 * window and then calls m_endProcess. The About, history and library windows are tracked with
 * QPointer, so a destroyed one reads as null.
 */
#include "programshell.h"

#include "app/libraryrun.h"
#include "app/mainmenu.h"
#include "app/settings.h"
#include "app/splashwindow.h"
#include "app/startup.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "platform/websearch.h"
#include "ui/aboutwindow.h"
#include "ui/librarydialog.h"
#include "ui/lyricswindow.h"
#include "ui/ontop.h"
#include "ui/searchwindow.h"
#include "ui/versionhistorywindow.h"
#include "ui/windowprompts.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>

#include <cstdio>

namespace melvane {

ProgramShell::ProgramShell(SearchWindow &search, WindowPrompts &prompts, Shell &shell,
                           DeploymentConfig config, ProgramFolder folder, QObject *parent)
    : QObject(parent)
    , m_search(search)
    , m_prompts(prompts)
    , m_shell(shell)
    , m_config(std::move(config))
    , m_folder(std::move(folder))
    // Not quit(): that comes back to exitProgram as a Quit event, and asks every window to close
    // first, which they refuse by hiding.
    , m_endProcess([] { QCoreApplication::exit(0); })
{
    connect(&search, &SearchWindow::exitRequested, this, &ProgramShell::exitProgram);
    connect(&search, &SearchWindow::aboutRequested, this, &ProgramShell::showAbout);
    connect(&search, &SearchWindow::updateRequested, this, &ProgramShell::promptForUpdate);
    connect(&search, &SearchWindow::fontRequested, this, &ProgramShell::chooseFont);
    connect(&search, &SearchWindow::skinRequested, this, &ProgramShell::applySkin);
    // Both menu requests go through mainMenu, so no menu exists until one is first asked for.
    connect(&search, &SearchWindow::webMenuRequested, this,
            [this](const QPoint &at) { mainMenu().popper->popup(at); });
    connect(&search, &SearchWindow::programMenuRequested, this,
            [this](const QPoint &at) { mainMenu().topleftmenu->popup(at); });
    connect(&search, &SearchWindow::lyricsSearchRequested, this, &ProgramShell::googleLyricsSearch);
    connect(&search, &SearchWindow::musicFolderRequested, this,
            &ProgramShell::lyricsForMusicFolder);
}

ProgramShell::~ProgramShell()
{
    // The menu was created without a parent, so the shell deletes it, and MainMenu in turn deletes
    // its own menus.
    delete m_menu;
}

MainMenu &ProgramShell::mainMenu()
{
    // The connections are made only together with the menu, so each action is connected exactly
    // once and no handler runs twice.
    if (!m_menu) {
        m_menu = new MainMenu;
        connect(m_menu->googlesearch, &QAction::triggered, this, &ProgramShell::googleLyricsSearch);
        connect(m_menu->findcd, &QAction::triggered, &m_search, &SearchWindow::searchCdsByArtist);
        connect(m_menu->aboutly, &QAction::triggered, this, &ProgramShell::showAbout);
        connect(m_menu->vhist, &QAction::triggered, this, &ProgramShell::showVersionHistory);
        connect(m_menu->settings, &QAction::triggered, &m_search,
                &SearchWindow::toggleSettingsPanel);
        connect(m_menu->lyrics, &QAction::triggered, &m_search, &SearchWindow::toggleLyricsWindow);
        // The bool that triggered carries is the entry's new checked state.
        connect(m_menu->desktopLine, &QAction::triggered, this,
                [this](bool wanted) { m_search.lyricsWindow()->setDesktopLineWanted(wanted); });
        // The tick is refreshed each time the menu opens, because the desktop line can be changed
        // elsewhere. The hasLyricsWindow check shows the entry unticked when there is no lyrics
        // window yet.
        connect(m_menu->topleftmenu, &QMenu::aboutToShow, this, [this] {
            m_menu->desktopLine->setChecked(m_search.hasLyricsWindow() &&
                                            m_search.lyricsWindow()->isDesktopLineWanted());
        });
        connect(m_menu->updatep, &QAction::triggered, this, &ProgramShell::promptForUpdate);
        connect(m_menu->musicfolder, &QAction::triggered, this,
                &ProgramShell::lyricsForMusicFolder);
    }
    return *m_menu;
}

void ProgramShell::followApplicationEnd()
{
    QCoreApplication *application = QCoreApplication::instance();
    // The filter sees the Quit events posted to the application object; eventFilter below turns
    // them into exitProgram.
    application->installEventFilter(this);
    connect(application, &QCoreApplication::aboutToQuit, this, &ProgramShell::exitProgram);
    // The session may still be cancelled after this: save, but go on running.
    if (auto *gui = qobject_cast<QGuiApplication *>(application)) {
        // A direct connection runs the save inside the emission, so settings.ini is written before
        // commitDataRequest returns to the session manager.
        connect(
            gui, &QGuiApplication::commitDataRequest, this,
            [this] { saveSettings(m_search, m_folder.filePath(QStringLiteral("settings.ini"))); },
            Qt::DirectConnection);
    }
}

bool ProgramShell::eventFilter(QObject *watched, QEvent *event)
{
    // QCoreApplication::quit and the end of the session both arrive as this event.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
        // Returning true swallows the Quit, so the loop does not stop by itself; only m_endProcess
        // ends it.
        exitProgram();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void ProgramShell::exitProgram()
{
    // The exit can arrive by several routes: the signal, a Quit event, aboutToQuit or the update.
    // The flag lets only the first of them do the work.
    if (m_exiting)
        return;
    m_exiting = true;
    // Saved while every window still exists; a folder that cannot be written loses only this.
    const QString settings = m_folder.filePath(QStringLiteral("settings.ini"));
    // A failed save is reported, and the exit goes on regardless.
    if (const WriteOutcome saved = saveSettings(m_search, settings); !saved.written)
        std::fprintf(stderr, "melvane: %s could not be saved: %s\n",
                     qPrintable(QDir::toNativeSeparators(settings)), qPrintable(saved.error));
    // The two windows only hide when asked to close.
    if (m_search.hasLyricsWindow())
        m_search.lyricsWindow()->hide();
    // No Startup may have been set, and its splash may already be gone.
    if (m_startup && m_startup->splash())
        m_startup->splash()->close();
    if (m_menu) {
        m_menu->popper->close();
        m_menu->topleftmenu->close();
    }
    if (m_about)
        m_about->close();
    if (m_library)
        m_library->close();
    m_search.hide();
    // The process ends last, after every window has been hidden or closed.
    m_endProcess();
}

void ProgramShell::lyricsForMusicFolder()
{
    // Only a visible dialog whose job is still running is brought forward. A finished or hidden
    // one is replaced by a new run.
    if (m_library && m_library->isVisible() && !m_library->job().isFinished()) {
        m_library->raise();
        m_library->activateWindow();
        return;
    }
    QString error;
    const bool lrclibTicked = m_search.sourceBox(kLrclibSource) == BoxState::Checked;
    std::optional<LibraryOptions> options =
        libraryOptions(m_config, lrclibTicked, m_folder.cachePath(), QString(), &error);
    if (!options) {
        // The error gets a capital and a full stop, so "cannot read x" becomes "Cannot read x.".
        m_prompts.message(error.left(1).toUpper() + error.mid(1) + u'.', PromptIcon::Exclamation);
        return;
    }
    const std::optional<QString> folder = m_prompts.chooseFolder(LibraryDialog::kTitle);
    // A cancelled folder choice ends here, and nothing is started.
    if (!folder)
        return;
    options->folder = *folder;
    // The earlier dialog is closed only once a new folder has been chosen.
    if (m_library)
        m_library->close();
    auto *dialog = new LibraryDialog(std::move(*options), &m_search);
    // The dialog frees itself when closed, which then nulls the QPointer m_library.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (!dialog->start(&error)) {
        // A dialog that failed to start was never shown and is not yet in m_library, so it is
        // deleted directly here.
        delete dialog;
        m_prompts.message(error.left(1).toUpper() + error.mid(1) + u'.', PromptIcon::Exclamation);
        return;
    }
    m_library = dialog;
    dialog->show();
}

void ProgramShell::promptForUpdate()
{
    if (!m_prompts.askYesNo(kUpdateQuestion))
        return;
    // A shipped updater is preferred. Otherwise the path in the program folder is used even if no
    // file is there. The exit follows the start.
    QString updater = m_folder.findShippedFile(QStringLiteral("update.exe"));
    if (updater.isEmpty())
        updater = m_folder.filePath(QStringLiteral("update.exe"));
    m_shell.startProgram(updater, QDir::rootPath());
    exitProgram();
}

void ProgramShell::googleLyricsSearch()
{
    // Artist is checked before song, and the first empty field gets the focus.
    if (m_search.artist().isEmpty()) {
        m_prompts.message(tr("You must enter an artist."), PromptIcon::Exclamation);
        m_search.focusNameBox(NameField::Artist);
        return;
    }
    if (m_search.song().isEmpty()) {
        m_prompts.message(tr("You must enter a song."), PromptIcon::Exclamation);
        m_search.focusNameBox(NameField::Song);
        return;
    }
    m_shell.openAddress(
        lyricsSearchAddress(m_config.webSearch, m_search.artist(), m_search.song()));
}

void ProgramShell::chooseFont()
{
    // No song change may start a search while the dialog is open.
    m_search.stopPlayerTick();
    LyricsWindow *lyrics = m_search.lyricsWindow();
    // The name is the one stored, which the font may not have when the system lacks it; the
    // dialog hands it back unchanged when the user leaves the family alone.
    const QString storedName = m_search.CommonDialog1.name;
    // The dialog starts from the lyrics box's actual font, with only the stored name put back over
    // it.
    m_search.CommonDialog1 = FontChoice::of(lyrics->lyricsFont());
    m_search.CommonDialog1.name = storedName;
    if (const std::optional<FontChoice> chosen = m_prompts.chooseFont(m_search.CommonDialog1)) {
        m_search.CommonDialog1 = *chosen;
        QFont font = lyrics->lyricsFont();
        chosen->applyTo(font);
        lyrics->setLyricsFont(font);
    }
    // The player tick restarts whether the dialog was accepted or cancelled.
    m_search.startPlayerTick();
}

void ProgramShell::applySkin()
{
    QString skin = m_folder.findShippedFile(QStringLiteral("KvClassic.wmz"));
    if (skin.isEmpty())
        skin = m_folder.filePath(QStringLiteral("KvClassic.wmz"));
    m_shell.openFile(skin);
}

void ProgramShell::showAbout()
{
    // Each call makes a new window owned by the search window, and m_about follows the latest one.
    // exec blocks until that window is dismissed.
    m_about = new AboutWindow(m_shell, m_config.homepage, m_config.email, m_config.notice,
                              m_search.handCursor(), m_search.handCursor(), &m_search);
    setOnTop(m_about, true);
    m_about->centreOnOwner();
    m_about->exec();
}

void ProgramShell::showVersionHistory()
{
    // Works as showAbout does, with m_history following the newest window.
    m_history = new VersionHistoryWindow(m_search.handCursor(), &m_search);
    setOnTop(m_history, true);
    m_history->centreOnOwner();
    m_history->exec();
}

} // namespace melvane
