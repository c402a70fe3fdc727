/*
 * Hides a window, and a companion window if one is showing, behind a system tray icon, and brings
 * them back later. sendToTray makes the icon through add on first use, shows it with the tooltip
 * and turns the window into a tool window. bringBack removes the icon, shows the window again, and
 * shows the companion only if sendToTray hid it. The menu is built the first time an icon needs
 * it, and later icons reuse it. Menu actions and icon clicks only emit signals.
 */
#include "programtray.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace melvane {

// Parented to menuOwner, so the tray object is deleted with that window. The reference is kept to
// parent the menu.
ProgramTray::ProgramTray(QWidget &menuOwner)
    : QObject(&menuOwner)
    , m_menuOwner(menuOwner)
{}

QMenu *ProgramTray::menu()
{
    // Parented to the owner window, not the icon, so it outlives each icon that remove deletes and
    // is reused by the next one.
    if (!m_menu) {
        m_menu = new QMenu(&m_menuOwner);
        m_menu->setObjectName(QStringLiteral("trayMenu"));
        connect(m_menu->addAction(tr("Show")), &QAction::triggered, this,
                &ProgramTray::showRequested);
        connect(m_menu->addAction(tr("Search the playing song")), &QAction::triggered, this,
                &ProgramTray::searchPlayingRequested);
        m_desktopLine = m_menu->addAction(tr("Lyrics on the desktop"));
        m_desktopLine->setCheckable(true);
        // Takes a tick set through setDesktopLineTicked before the menu existed.
        m_desktopLine->setChecked(m_desktopLineTicked);
        // triggered carries the new checked state, which becomes desktopLineToggled's argument.
        connect(m_desktopLine, &QAction::triggered, this, &ProgramTray::desktopLineToggled);
        m_menu->addSeparator();
        QAction *quit = m_menu->addAction(tr("Quit"));
        quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
        connect(quit, &QAction::triggered, this, &ProgramTray::quitRequested);
    }
    return m_menu;
}

void ProgramTray::setDesktopLineTicked(bool ticked)
{
    // Stored so that a menu built later starts with this tick.
    m_desktopLineTicked = ticked;
    if (m_desktopLine)
        m_desktopLine->setChecked(ticked);
}

void ProgramTray::sendToTray(QWidget &window, QWidget *companion, const QString &tip)
{
    // Hiding the window with no tray would leave no way back, so it is only minimised.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        window.showMinimized();
        return;
    }
    window.setWindowState(window.windowState() | Qt::WindowMinimized);
    add(window, tip);
    window.hide();
    // Only a companion that is visible now is hidden and remembered, so bringBack does not show
    // one that was already closed.
    if (companion && companion->isVisible()) {
        m_companionHidden = true;
        companion->hide();
    }
}

void ProgramTray::bringBack(QWidget &window, QWidget *companion)
{
    remove();
    window.show();
    // Clears the minimised state that sendToTray added.
    window.setWindowState(Qt::WindowNoState);
    if (m_companionHidden && companion)
        companion->show();
    // Reset in every case, so a later bringBack does not show a companion that this round never
    // hid.
    m_companionHidden = false;
}

void ProgramTray::add(QWidget &window, const QString &tip)
{
    if (!m_icon) {
        m_icon = new QSystemTrayIcon(window.windowIcon(), this);
        m_icon->setContextMenu(menu());
        // A right click opens the icon's menu; the others bring the windows back.
        connect(m_icon, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::Trigger ||
                        reason == QSystemTrayIcon::DoubleClick)
                        Q_EMIT clicked();
                });
    }
    m_icon->setToolTip(tip.trimmed());
    m_icon->show();
    // A tool window stays out of the task list. The flag is set once and never cleared. The
    // geometry is put back because changing the flag recreates the window.
    if (!window.windowFlags().testFlag(Qt::Tool)) {
        const QRect geometry = window.geometry();
        window.setWindowFlag(Qt::Tool, true);
        window.setGeometry(geometry);
    }
}

void ProgramTray::remove()
{
    if (!m_icon)
        return;
    m_icon->hide();
    // Deleted later, not at once, so the icon stays valid if remove is reached while one of its
    // own signals is being handled. The next add then builds a new one.
    m_icon->deleteLater();
    m_icon = nullptr;
}

void ProgramTray::setToolTip(const QString &tip)
{
    // With no icon the tip is dropped. Unlike add, this does not trim it.
    if (m_icon)
        m_icon->setToolTip(tip);
}

} // namespace melvane
