#include "searchwindow.h"

#include "ui/lyricswindow.h"
#include "ui/searchtitlebar.h"

#include <QShortcut>

// The search window's keys. Each is named in the tooltip of the picture it presses, or beside
// the menu entry it chooses.
namespace melvane {

// Each window holds its own keys: a key is heard in the window that is active, so the two never
// compete, and they work while the other window is hidden.
void SearchWindow::addProgramKeys(QWidget *window)
{
    auto key = [this, window](QKeyCombination keys, auto slot) {
        auto *shortcut = new QShortcut(QKeySequence(keys), window);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    key(kArtistKey, &SearchWindow::focusArtistBox);
    key(QKeyCombination(Qt::Key_F1), &SearchWindow::aboutRequested);
    key(Qt::CTRL | Qt::Key_Q, &SearchWindow::exitRequested);
    key(kLyricsKey, &SearchWindow::toggleLyricsWindow);
}

// The keys of this window's pictures and menus; the menus name them beside their entries.
void SearchWindow::addWindowKeys()
{
    auto key = [this](QKeyCombination keys, auto slot) {
        auto *shortcut = new QShortcut(QKeySequence(keys), this);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    key(SearchTitleBar::kMenuKey, &SearchWindow::popUpProgramMenu);
    key(QKeyCombination(Qt::Key_Menu), &SearchWindow::popUpProgramMenu);
    key(SearchTitleBar::kTrayKey, &SearchWindow::minimiseToTray);
    key(SearchTitleBar::kMinimiseKey, &QWidget::showMinimized);
    key(kSettingsKey, &SearchWindow::toggleSettingsPanel);
    key(kWebMenuKey, &SearchWindow::popUpWebMenu);
    key(QKeyCombination(Qt::Key_Escape), &SearchWindow::stop);
    key(kLyricsSearchKey, &SearchWindow::lyricsSearchRequested);
    key(LyricsWindow::kFindCdsKey, &SearchWindow::searchCdsByArtist);
    key(LyricsWindow::kPlayerSongKey, &SearchWindow::copyPlayerSong);
    key(kMusicFolderKey, &SearchWindow::musicFolderRequested);
}

} // namespace melvane
