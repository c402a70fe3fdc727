#pragma once

#include <QObject>
#include <QString>
#include <QSystemTrayIcon>

class QMenu;
class QWidget;

namespace melvane {

// The icon the windows leave in the tray, with its menu: Show, Search the playing song, Quit.
// It is there only while the windows are in the tray; a click on it asks for them back.
class ProgramTray final : public QObject {
    Q_OBJECT
public:
    // menuOwner: the window the menu belongs to.
    explicit ProgramTray(QWidget &menuOwner);

    // Shows the icon with this tooltip for window, which from now on stays out of the task
    // list, also after it comes back from the tray.
    void add(QWidget &window, const QString &tip);
    void remove();
    // The icon while it is shown; nullptr otherwise.
    QSystemTrayIcon *icon() const { return m_icon; }
    void setToolTip(const QString &tip);

Q_SIGNALS:
    // A click or a double click on the icon.
    void clicked();
    void showRequested();
    void searchPlayingRequested();
    void quitRequested();

private:
    QMenu *menu();

    QWidget &m_menuOwner;
    QSystemTrayIcon *m_icon = nullptr;
    QMenu *m_menu = nullptr;
};

} // namespace melvane
