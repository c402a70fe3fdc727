#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>

class QWidget;

namespace melvane {

class FittedLabel;
class TitlePicture;
struct MprisPlayer;

// What the search window's title says while auto-get follows a player: "Following vlc: Artist
// – Song" for the MPRIS player followed, "Following Winamp: artist - song" for the player
// window's song, "Auto-get waits for a player" without either; empty while auto-get is off, and
// the title shows the program's name. windowSong: the player window's song, empty for none.
QString followingLine(bool autogetOn, const MprisPlayer *followed, const QString &windowSong);

// The search window's title bar: the picture that drags the window and names the program, or
// the song auto-get follows; the menu picture at the left and the tray, minimise and close
// pictures at the right.
class SearchTitleBar final : public QObject {
    Q_OBJECT
public:
    static constexpr int kHeightTwips = 300;
    // The keys of the menu, tray and minimise pictures, which the window hears; F10 opens the
    // menu too, as the Menu key does.
    static constexpr QKeyCombination kMenuKey{Qt::Key_F10};
    static constexpr QKeyCombination kTrayKey = Qt::CTRL | Qt::Key_T;
    static constexpr QKeyCombination kMinimiseKey = Qt::CTRL | Qt::Key_M;

    SearchTitleBar(QWidget &window, int widthTwips);

    // Shows line in place of the program's name; an empty line brings the name back.
    void showFollowing(const QString &line);
    QString following() const;

Q_SIGNALS:
    void menuRequested();     // Image22
    void trayRequested();     // Image2
    void minimiseRequested(); // Image3
    void closeRequested();    // Image4

private:
    TitlePicture *m_Image1 = nullptr;
    FittedLabel *m_following = nullptr;
};

} // namespace melvane
