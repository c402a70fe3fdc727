#pragma once

#include <QObject>
#include <QString>
#include <QSystemTrayIcon>

class QAction;
class QMenu;
class QWidget;

namespace melvane {

// The icon the windows leave in the tray, with its menu: Show, Search the playing song, Lyrics
// on the desktop, Quit.
// It is there only while the windows are in the tray; a click on it asks for them back.
class ProgramTray final : public QObject {
    Q_OBJECT
public:
    // menuOwner: the window the menu belongs to.
    explicit ProgramTray(QWidget &menuOwner);

    // Hides window, and companion with it when it is shown, behind the icon with this tooltip;
    // minimises window as usual where there is no tray, which would leave no way back. From now
    // on window stays out of the task list, also after it comes back.
    void sendToTray(QWidget &window, QWidget *companion, const QString &tip);
    // Takes the icon away and shows window again, and the companion that went with it.
    void bringBack(QWidget &window, QWidget *companion);
    // The icon while it is shown; nullptr otherwise.
    QSystemTrayIcon *icon() const { return m_icon; }
    void setToolTip(const QString &tip);
    // Ticks "Lyrics on the desktop" as the line is wanted or not.
    void setDesktopLineTicked(bool ticked);

Q_SIGNALS:
    // A click or a double click on the icon.
    void clicked();
    void showRequested();
    void searchPlayingRequested();
    void desktopLineToggled(bool wanted);
    void quitRequested();

private:
    QMenu *menu();
    void add(QWidget &window, const QString &tip);
    void remove();

    QWidget &m_menuOwner;
    QSystemTrayIcon *m_icon = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_desktopLine = nullptr;
    bool m_desktopLineTicked = false;
    bool m_companionHidden = false; // the companion went to the tray with the window
};

} // namespace melvane
