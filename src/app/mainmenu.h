#pragma once

#include <QObject>

class QAction;
class QMenu;

namespace melvane {

// The program's two pop-up menus; the window that holds them is never shown.
class MainMenu final : public QObject {
    Q_OBJECT
public:
    explicit MainMenu(QObject *parent = nullptr);
    ~MainMenu() override;

    QMenu *popper = nullptr;
    QAction *googlesearch = nullptr;
    QAction *findcd = nullptr;

    QMenu *topleftmenu = nullptr;
    QAction *help = nullptr;
    QAction *aboutly = nullptr;
    QAction *vhist = nullptr;
    QAction *settings = nullptr;
    QAction *lyrics = nullptr;
    QAction *desktopLine = nullptr;
    QAction *musicfolder = nullptr;
    QAction *updatep = nullptr;
};

} // namespace melvane
