/*
 * Builds the program's two pop-up menus and their actions once, in the constructor. Wiring is left
 * to whoever holds the public action pointers. popper holds the two web searches. topleftmenu
 * holds the help, settings, lyrics, desktop line, music folder and update entries, in groups split
 * by separators.
 */
#include "mainmenu.h"

#include "ui/lyricswindow.h"
#include "ui/searchwindow.h"

#include <QMenu>

namespace melvane {

// Both menus are created without a parent, so nothing but this object's destructor deletes them.
MainMenu::MainMenu(QObject *parent)
    : QObject(parent)
    , popper(new QMenu)
    , topleftmenu(new QMenu)
{
    setObjectName(QStringLiteral("MainMenu"));
    popper->setObjectName(QStringLiteral("popper"));
    googlesearch = popper->addAction(tr("Google lyrics search"));
    findcd = popper->addAction(tr("Find music CD's by artist"));
    // Shown beside the entries; the windows hear the keys themselves.
    googlesearch->setShortcut(SearchWindow::kLyricsSearchKey);
    findcd->setShortcut(LyricsWindow::kFindCdsKey);

    topleftmenu->setObjectName(QStringLiteral("topleftmenu"));
    // "Help" heads the two entries after it and does nothing itself.
    help = topleftmenu->addAction(tr("Help"));
    help->setEnabled(false);
    aboutly = topleftmenu->addAction(tr("About.."));
    aboutly->setShortcut(QKeySequence(Qt::Key_F1));
    vhist = topleftmenu->addAction(tr("Version history.."));
    topleftmenu->addSeparator();
    settings = topleftmenu->addAction(tr("Settings"));
    settings->setShortcut(SearchWindow::kSettingsKey);
    lyrics = topleftmenu->addAction(tr("Lyrics"));
    lyrics->setShortcut(SearchWindow::kLyricsKey);
    desktopLine = topleftmenu->addAction(tr("Lyrics on the desktop"));
    // Nothing here sets the tick; the holder of desktopLine keeps it in step with the lyrics
    // window.
    desktopLine->setCheckable(true);
    musicfolder = topleftmenu->addAction(tr("Lyrics for a music folder…"));
    musicfolder->setShortcut(SearchWindow::kMusicFolderKey);
    topleftmenu->addSeparator();
    updatep = topleftmenu->addAction(tr("Check for updates.."));
}

// The actions were made by their menus' addAction and belong to those menus, so deleting the two
// menus frees every action as well.
MainMenu::~MainMenu()
{
    delete popper;
    delete topleftmenu;
}

} // namespace melvane
