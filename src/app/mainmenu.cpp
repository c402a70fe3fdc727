#include "mainmenu.h"

#include "ui/lyricswindow.h"
#include "ui/searchwindow.h"

#include <QMenu>

namespace melvane {

MainMenu::MainMenu(QObject *parent)
    : QObject(parent)
    , popper(new QMenu)
    , topleftmenu(new QMenu)
{
    setObjectName(QStringLiteral("MainMenu"));
    popper->setObjectName(QStringLiteral("popper"));
    googlesearch = popper->addAction(QStringLiteral("Google lyrics search"));
    findcd = popper->addAction(QStringLiteral("Find music CD's by artist"));
    // Shown beside the entries; the windows hear the keys themselves.
    googlesearch->setShortcut(SearchWindow::kLyricsSearchKey);
    findcd->setShortcut(LyricsWindow::kFindCdsKey);

    topleftmenu->setObjectName(QStringLiteral("topleftmenu"));
    // "Help" heads the two entries after it and does nothing itself.
    help = topleftmenu->addAction(QStringLiteral("Help"));
    help->setEnabled(false);
    aboutly = topleftmenu->addAction(QStringLiteral("About.."));
    aboutly->setShortcut(QKeySequence(Qt::Key_F1));
    vhist = topleftmenu->addAction(QStringLiteral("Version history.."));
    topleftmenu->addSeparator();
    settings = topleftmenu->addAction(QStringLiteral("Settings"));
    settings->setShortcut(SearchWindow::kSettingsKey);
    lyrics = topleftmenu->addAction(QStringLiteral("Lyrics"));
    lyrics->setShortcut(SearchWindow::kLyricsKey);
    musicfolder = topleftmenu->addAction(QStringLiteral("Lyrics for a music folder…"));
    musicfolder->setShortcut(SearchWindow::kMusicFolderKey);
    topleftmenu->addSeparator();
    updatep = topleftmenu->addAction(QStringLiteral("Check for updates.."));
}

MainMenu::~MainMenu()
{
    delete popper;
    delete topleftmenu;
}

} // namespace melvane
