#pragma once

#include "model/deploymentconfig.h"
#include "model/searchoutcome.h"
#include "model/settingsrecord.h"
#include "model/siterules.h"
#include "player/playerwatch.h"
#include "search/autoget.h"
#include "search/searchengine.h"
#include "ui/fontchoice.h"
#include "ui/searchsettingspanel.h"

#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QSystemTrayIcon;
class QTimer;

namespace melvane {

class Autostart;
class ImageButton;
class LyricsWindow;
class MprisFollower;
class ProgramTray;
class SearchTitleBar;
class SearchEngine;
class Shell;
class WindowPrompts;
class WindowTitleSource;
class XcbWindowWatch;

// The search window: artist and song boxes, the search and stop pictures and, in its settings
// panel, the source and option boxes. It carries the timer Timer1 that follows the player and
// shows the search's status. What a person does and sees here is offered as methods and
// signals; its controls keep the design's names as their object names.
class SearchWindow final : public QWidget {
    Q_OBJECT
public:
    SearchWindow(SearchEngine &engine, WindowPrompts &prompts, Shell &shell,
                 DeploymentConfig config, QWidget *parent = nullptr);
    ~SearchWindow() override;

    static constexpr int kWidthTwips = 4935;
    static constexpr int kCompactHeightTwips = 1455;
    // The settings panel as designed for five sources; LRCLIB's box, when shown, adds a row.
    static constexpr int kExpandedHeightTwips = 6495;
    int expandedHeightTwips() const;
    static constexpr int kPollIntervalMs = 100;
    static constexpr int kTitleTwips = 300;

    // The window's keys beyond its pictures' own, which the pictures' tooltips and the menus
    // name.
    static constexpr QKeyCombination kArtistKey = Qt::CTRL | Qt::Key_F;
    static constexpr QKeyCombination kLyricsKey = Qt::CTRL | Qt::Key_L;
    static constexpr QKeyCombination kSettingsKey = Qt::CTRL | Qt::Key_Comma;
    static constexpr QKeyCombination kWebMenuKey = Qt::CTRL | Qt::Key_E;
    static constexpr QKeyCombination kLyricsSearchKey = Qt::CTRL | Qt::Key_G;
    static constexpr QKeyCombination kMusicFolderKey = Qt::CTRL | Qt::Key_O;

    // The lyrics window, created hidden on first use.
    LyricsWindow *lyricsWindow();
    bool hasLyricsWindow() const { return m_lyricsWindow != nullptr; }

    // Timer1, the tick that watches the player and shows the search's status. Started, it runs
    // always without a window watch; with one, only while it sees a player window or a search
    // runs.
    void setPollInterval(int ms);
    void startPlayerTick();
    void stopPlayerTick();
    bool isPlayerTickRunning() const;
    // What tells when a player window comes and goes, so that the tick can rest without one;
    // nullptr: none, the tick looks for it.
    void setPlayerWindowWatch(const XcbWindowWatch *watch);

    PlayerState &player() { return m_watch.state(); }
    AutoGet &autoget() { return m_autoget; }
    // Where the player window is looked for; nullptr: nowhere.
    void setWindowTitleSource(WindowTitleSource *titles) { m_watch.setTitleSource(titles); }
    // The MPRIS players, followed before the player window; nullptr: none.
    void setMprisFollower(const MprisFollower *follower);
    const MprisFollower *mprisFollower() const { return m_mpris; }

    // The names in the artist and song boxes.
    QString artist() const;
    QString song() const;
    void setNames(const QString &artist, const QString &song);
    // Puts the cursor in one of the two boxes.
    void focusNameBox(NameField field);
    // False while auto-get fills the boxes.
    bool namesEditable() const;

    // The search picture: searches for the names in the boxes, only while it shows the hand.
    void search();
    // The stop picture.
    void stop();
    // The search picture shows the hand: no search runs.
    bool isReadyToSearch() const;

    // The settings panel's boxes. Setting a box runs what a click on it runs, also when it
    // already shows that state, so that what follows from it (the search's options, auto-get,
    // the windows on top, the autostart entry) is as the box says. The AutoGet box is the
    // lyrics window's, which holds the option; this window's mirrors it.
    BoxState sourceBox(int index) const;
    void setSourceBox(int index, BoxState state);
    BoxState option(OptionBox box) const;
    void setOption(OptionBox box, BoxState state);
    bool isSourceEnabled(int index) const;
    // Puts each window on top that its box says belongs there: showing a window again may drop
    // its place.
    void applyOnTop();

    // What the title bar says while auto-get follows a player, "Following vlc: Artist – Song";
    // empty while it shows the program's name.
    QString followingLine() const;

    // 6495 and 1455 twips high in turn; always 1455 while a search runs, 6495 from any other
    // height.
    void toggleSettingsPanel();
    void toggleLyricsWindow();
    // Hides the window, and the lyrics window with it, with an icon in the tray to bring them
    // back as they were; minimises it where there is no tray.
    void minimiseToTray();
    QSystemTrayIcon *trayIcon() const;
    // The tray icon's tooltip: the song the player watch follows, else "Melvane".
    QString trayToolTip() const;

    // Where "Start at login" writes its entry, and the program it starts with its arguments.
    void setAutostart(const Autostart *autostart, const QString &program,
                      const QStringList &arguments = {});
    // Writes or deletes the autostart entry as "Start at login" says.
    void applyAutostart();

    SearchEngine &engine() { return m_engine; }

    // Shows the window wherever it is (tray, minimised, hidden, behind others) in front.
    void bringToFront();

    // Puts the last split of the player's song into the boxes and shows this window; no search.
    void copyPlayerSong();
    // Opens the music store's search for the artist in the artist box.
    void searchCdsByArtist();
    // Brings the window to the front with the artist box selected for typing.
    void focusArtistBox();

    // The search button's two looks.
    void showSearchReady();
    void showSearchBusy();
    // Window steps of a starting search: the compact height unless minimised, and the lyrics
    // window shown when the option asks for it.
    void collapseToCompact();
    void popUpLyricsWindow();

    // The hand the window's pictures show, which the small windows take for their links.
    QCursor handCursor() const;

    // The font dialog's values: the lyrics font chosen last, as the settings file keeps it.
    FontChoice CommonDialog1;

Q_SIGNALS:
    // The close picture was clicked, or Ctrl+Q pressed: the program is to end.
    void exitRequested();
    // F1 in either window.
    void aboutRequested();
    // The settings panel's commands that the program shell answers.
    void updateRequested();
    void fontRequested();
    void skinRequested();
    // Image21 and Image22: the web menu and the program's menu, to pop up at a screen point.
    void webMenuRequested(const QPoint &at);
    void programMenuRequested(const QPoint &at);
    // Keys for two of the menus' entries: the web's lyrics search, lyrics for a music folder.
    void lyricsSearchRequested();
    void musicFolderRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The rows the source boxes take beyond the design's five.
    int extraSourceTwips() const;

    // The constructor's steps, in the order the controls are created: that order is the tab
    // order and, for overlapping pictures, the stacking.
    void setUpWindow();
    void buildTitleBar();
    void buildEntryBoxes();
    void buildSearchButton();
    void buildButtonRow();
    void buildSettingsPanel();
    void buildTimer();
    void connectEngine();
    // Ctrl+F, F1, Ctrl+Q and Ctrl+L, in this window or the lyrics window.
    void addProgramKeys(QWidget *window);
    void addWindowKeys();
    // Image21 and Image22: where their menus pop up.
    void popUpWebMenu();
    void popUpProgramMenu();

    void onSearchStarted(const QString &artist, const QString &song);
    void onTick();
    void updatePlayerTick();
    // The search's options as a box says, through the one mapping the settings file uses.
    void takeOptions(const SettingsRecord &box);
    void onSourceChanged(int index);
    void onOptionChanged(OptionBox box);
    // The player's song as the player watch shows it today; empty when it follows none.
    QString followedSong() const;
    void onAutogett1Change();
    void onAutogetChange();
    void onSearchOnTopChange();
    void onLyricsOnTopChange();
    void showFollowing();

    SearchEngine &m_engine;
    WindowPrompts &m_prompts;
    Shell &m_shell;
    DeploymentConfig m_config;
    PlayerWatch m_watch;
    AutoGet m_autoget{m_engine, m_watch};
    const Autostart *m_autostart = nullptr;
    QStringList m_autostartCommand;
    SearchTitleBar *m_titleBar = nullptr;
    QLineEdit *m_Text1 = nullptr;
    QLineEdit *m_Text2 = nullptr;
    ImageButton *m_Image8 = nullptr;
    ImageButton *m_Image9 = nullptr;
    ImageButton *m_Image7 = nullptr;
    QLabel *m_searchenabled = nullptr;
    QLabel *m_searchdisabled = nullptr;
    QLabel *m_Image10 = nullptr;
    SearchSettingsPanel *m_panel = nullptr;
    QTimer *m_Timer1 = nullptr;
    bool m_tickWanted = false;
    const XcbWindowWatch *m_windowWatch = nullptr;
    LyricsWindow *m_lyricsWindow = nullptr;
    const MprisFollower *m_mpris = nullptr;
    ProgramTray *m_tray = nullptr;
};

} // namespace melvane
