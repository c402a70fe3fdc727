#pragma once

#include "model/deploymentconfig.h"
#include "model/searchoutcome.h"
#include "model/siterules.h"
#include "player/playerwatch.h"
#include "search/autoget.h"
#include "ui/fontchoice.h"

#include <QStringList>
#include <QSystemTrayIcon>
#include <QWidget>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;

namespace melvane {

class Autostart;
class ImageButton;
class LyricsWindow;
class MprisFollower;
class SearchEngine;
class Shell;
class WindowPrompts;
class WindowTitleSource;

// The search window: artist and song boxes, the search and stop pictures and the source boxes.
// It carries the timer Timer1 that follows the player and shows the search's status.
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

    // The lyrics window, created hidden on first use.
    LyricsWindow *lyricsWindow();
    bool hasLyricsWindow() const { return m_lyricsWindow != nullptr; }

    void setPollInterval(int ms);

    PlayerState &player() { return m_watch.state(); }
    AutoGet &autoget() { return m_autoget; }
    // Where the player window is looked for; nullptr: nowhere.
    void setWindowTitleSource(WindowTitleSource *titles) { m_watch.setTitleSource(titles); }
    // The MPRIS players, followed before the player window; nullptr: none.
    void setMprisFollower(const MprisFollower *follower);

    // 6495 and 1455 twips high in turn; always 1455 while a search runs, 6495 from any other
    // height.
    void toggleSettingsPanel();
    void toggleLyricsWindow();
    // Hides the window, and the lyrics window with it, with an icon in the tray to bring them
    // back as they were; minimises it where there is no tray.
    void minimiseToTray();
    void addTrayIcon(QWidget *window, const QString &tip);
    void removeTrayIcon(QWidget *window);
    QSystemTrayIcon *trayIcon() const { return m_tray; }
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

    bool isSourceEnabled(int index) const;
    // The search button's two looks.
    void showSearchReady();
    void showSearchBusy();
    // Window steps of a starting search: the compact height unless minimised, and the lyrics
    // window shown when the option asks for it.
    void collapseToCompact();
    void popUpLyricsWindow();

    // The window's controls under their design names. The window owns them; callers drive them
    // through these pointers but cannot re-seat them.
    struct Controls {
        ImageButton *Image1 = nullptr;
        ImageButton *Image2 = nullptr;
        ImageButton *Image3 = nullptr;
        ImageButton *Image4 = nullptr;
        ImageButton *Image7 = nullptr;
        ImageButton *Image11 = nullptr;
        ImageButton *Image21 = nullptr; // pops up the web menu
        ImageButton *Image22 = nullptr; // pops up the program's menu
        QLineEdit *Text1 = nullptr;
        QLineEdit *Text2 = nullptr;
        ImageButton *Image8 = nullptr;
        ImageButton *Image9 = nullptr;
        QLabel *searchenabled = nullptr;
        QLabel *searchdisabled = nullptr;
        QLabel *Image10 = nullptr;
        // Check1, Check2, Check3, Check4, Check7 and LRCLIB's Check9
        QList<QCheckBox *> sourceBoxes;
        QCheckBox *Check5 = nullptr;
        QCheckBox *sortbyrelevancy = nullptr;
        QCheckBox *popup = nullptr;
        QCheckBox *onlyshow = nullptr;
        QCheckBox *autogett1 = nullptr;
        QCheckBox *lyricsontop = nullptr;
        QCheckBox *searchontop = nullptr;
        QCheckBox *Check6 = nullptr;
        QCheckBox *Check8 = nullptr;
        QPushButton *Command1 = nullptr; // "Update.."
        QPushButton *Command2 = nullptr; // "Clear cache"
        QPushButton *Command3 = nullptr; // "Font"
        QPushButton *Command4 = nullptr; // "apply skin"
        QTimer *Timer1 = nullptr;
    };
    const Controls &controls() const { return m_controls; }

    // The font dialog's values: the lyrics font chosen last, as the settings file keeps it.
    FontChoice CommonDialog1;

Q_SIGNALS:
    // The close picture was clicked, or Ctrl+Q pressed: the program is to end.
    void exitRequested();
    // F1 in either window.
    void aboutRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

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
    void buildSourceBoxes();
    void buildOptions();
    void buildCommands();
    void buildTimer();
    void connectEngine();
    // Ctrl+F, F1 and Ctrl+Q, in this window or the lyrics window.
    void addProgramKeys(QWidget *window);

    void onImage8Click();
    void onSearchStarted(const QString &artist, const QString &song);
    void onTick();
    void onTrayActivated(QSystemTrayIcon::ActivationReason reason);
    QMenu *trayMenu();
    // The player's song as the player watch shows it today; empty when it follows none.
    QString followedSong() const;
    void onAutogett1Change();
    void onAutogetChange();
    void onSearchOnTopChange();
    void onLyricsOnTopChange();
    void onAutostartChange();

    SearchEngine &m_engine;
    WindowPrompts &m_prompts;
    Shell &m_shell;
    DeploymentConfig m_config;
    PlayerWatch m_watch;
    AutoGet m_autoget{m_engine, m_watch};
    const Autostart *m_autostart = nullptr;
    QStringList m_autostartCommand;
    Controls m_controls;
    LyricsWindow *m_lyricsWindow = nullptr;
    const MprisFollower *m_mpris = nullptr;
    QSystemTrayIcon *m_tray = nullptr;
    QMenu *m_trayMenu = nullptr;
    bool m_lyricsInTray = false; // the lyrics window went to the tray with this one
};

} // namespace melvane
