#pragma once

#include "model/deploymentconfig.h"
#include "platform/programfolder.h"
#include "ui/aboutwindow.h"
#include "ui/librarydialog.h"
#include "ui/versionhistorywindow.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace melvane {

class MainMenu;
class SearchWindow;
class Shell;
class Startup;
class WindowPrompts;

// What the search window's shell buttons and menus do: the orderly exit and the update hand-over,
// the web searches, the font chooser, the skin, and the About and version history windows.
class ProgramShell final : public QObject {
    Q_OBJECT
public:
    static inline const QString kUpdateQuestion =
        QStringLiteral("The program will now close and attempt to update if there\r\n"
                       "are any new updates available.\r\n"
                       "\r\n"
                       "Would you like to continue?");

    ProgramShell(SearchWindow &search, WindowPrompts &prompts, Shell &shell,
                 DeploymentConfig config, ProgramFolder folder, QObject *parent = nullptr);
    ~ProgramShell() override;

    // The splash window, closed by the exit when it is still there.
    void setStartup(Startup *startup) { m_startup = startup; }
    // How the process ends; QCoreApplication::exit unless a test says otherwise.
    void setEndProcess(std::function<void()> end) { m_endProcess = std::move(end); }

    // Every way the application is asked to end (its quit, the end of the session) runs
    // exitProgram; when the session manager asks for the data first, the settings are saved.
    void followApplicationEnd();

    void exitProgram();
    // True once exitProgram ran; an exit before the event loop started leaves it unstarted.
    bool hasExited() const { return m_exiting; }
    void promptForUpdate();
    void googleLyricsSearch();
    void chooseFont();
    void applySkin();
    void showAbout();
    void showVersionHistory();
    // Asks for a music folder and finds lyrics for it in a window of its own; a second request
    // while one runs brings that window to the front.
    void lyricsForMusicFolder();

    MainMenu &mainMenu();
    // The About or version history window while it is open.
    AboutWindow *aboutWindow() const { return m_about; }
    VersionHistoryWindow *versionHistoryWindow() const { return m_history; }
    LibraryDialog *libraryDialog() const { return m_library; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SearchWindow &m_search;
    WindowPrompts &m_prompts;
    Shell &m_shell;
    DeploymentConfig m_config;
    ProgramFolder m_folder;
    Startup *m_startup = nullptr;
    std::function<void()> m_endProcess;
    MainMenu *m_menu = nullptr;
    QPointer<AboutWindow> m_about;
    QPointer<VersionHistoryWindow> m_history;
    QPointer<LibraryDialog> m_library;
    bool m_exiting = false;
};

} // namespace melvane
