#include "mainmenu.h"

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

    topleftmenu->setObjectName(QStringLiteral("topleftmenu"));
    // "Help" heads the two entries after it and does nothing itself.
    help = topleftmenu->addAction(QStringLiteral("Help"));
    help->setEnabled(false);
    aboutly = topleftmenu->addAction(QStringLiteral("About.."));
    // Shown beside the entry; the windows hear the key themselves.
    aboutly->setShortcut(QKeySequence(Qt::Key_F1));
    vhist = topleftmenu->addAction(QStringLiteral("Version history.."));
    topleftmenu->addSeparator();
    settings = topleftmenu->addAction(QStringLiteral("Settings"));
    lyrics = topleftmenu->addAction(QStringLiteral("Lyrics"));
    desktopLine = topleftmenu->addAction(QStringLiteral("Lyrics on the desktop"));
    desktopLine->setCheckable(true);
    musicfolder = topleftmenu->addAction(QStringLiteral("Lyrics for a music folder…"));
    topleftmenu->addSeparator();
    updatep = topleftmenu->addAction(QStringLiteral("Check for updates.."));
}

MainMenu::~MainMenu()
{
    delete popper;
    delete topleftmenu;
}

} // namespace melvane
