/*
 * Lays out the search window's own title bar: a background picture across the top, a small white
 * label for the song being followed, and four picture buttons whose clicks are passed on as
 * signals. followingLine builds the label's text from the autoget setting, the MPRIS player being
 * followed if any, or a song the window names. showFollowing applies that text, switches the
 * background picture to match, and uses the line as tooltip and accessible name. following reads
 * the line back only while the label is shown.
 */
#include "searchtitlebar.h"

#include "platform/prompts.h"
#include "player/mprisfollower.h"
#include "ui/artwork.h"
#include "ui/fittedlabel.h"
#include "ui/imagebutton.h"
#include "ui/titlepicture.h"
#include "ui/twips.h"

#include <QCoreApplication>

namespace melvane {

namespace {

// The title bar is 20 pixels high and the line shares it with four pictures.
constexpr qreal kFollowingFontScale = 0.9;

} // namespace

// Checked in order: autoget off gives an empty line, which hides the label; then the followed
// player; then windowSong; else a waiting message.
QString followingLine(bool autogetOn, const MprisPlayer *followed, const QString &windowSong)
{
    if (!autogetOn)
        return {};
    if (followed) {
        const MprisTrack &track = followed->track;
        QString song = track.shownTitle();
        // Artists are added only when there is a title. Artists A and B with title T give "A, B –
        // T"; artists with no title give the player's name alone.
        if (!track.artists.isEmpty() && !song.isEmpty())
            song = track.artists.join(QStringLiteral(", ")) + QStringLiteral(" \u2013 ") + song;
        const QString player =
            QCoreApplication::translate("melvane::SearchTitleBar", "Following %1")
                .arg(mprisPlayerName(followed->busName));
        return song.isEmpty() ? player : player + QStringLiteral(": ") + song;
    }
    if (!windowSong.isEmpty())
        return QCoreApplication::translate("melvane::SearchTitleBar", "Following Winamp: %1")
            .arg(windowSong);
    return QCoreApplication::translate("melvane::SearchTitleBar", "Auto-get waits for a player");
}

SearchTitleBar::SearchTitleBar(QWidget &window, int widthTwips)
    : QObject(&window)
{
    m_Image1 = new TitlePicture(QStringLiteral("Image1"), &window);
    m_Image1->setGeometry(twipsRect(0, 0, widthTwips, kHeightTwips));
    // true gives the picture for an empty line, matching the label, which starts hidden.
    m_Image1->setPixmap(artwork::titleBar(m_Image1->size(), true));
    m_Image1->setAccessibleName(QString::fromLatin1(kAppTitle));
    // Between the menu picture and the three at the right; the picture under it still drags.
    // A long song gives way at its end; the player's name, first, stays.
    m_following = new FittedLabel(QString(), &window, Qt::ElideRight);
    m_following->setObjectName(QStringLiteral("following"));
    // Starts at 330 twips, past the menu button (45 + 240 = 285), and ends at widthTwips - 945,
    // before the tray button at widthTwips - 900.
    m_following->setGeometry(twipsRect(330, 0, widthTwips - 1275, kHeightTwips));
    m_following->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette white = m_following->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    m_following->setPalette(white);
    QFont small = m_following->font();
    small.setPointSizeF(small.pointSizeF() * kFollowingFontScale);
    m_following->setFont(small);
    // Hidden until showFollowing gets a line that is not empty.
    m_following->hide();

    // Made in reading order, which is their order for Tab.
    auto titleButton = [&window](const char *name, const char *picture, int left,
                                 const QString &tip, const QKeySequence &key) {
        auto *button = new ImageButton(QString::fromLatin1(name), &window);
        // All four share top 38 and size 240 × 225 twips. The right-hand three are 285 twips
        // apart: widthTwips - 900, - 615 and - 330.
        button->setGeometry(twipsRect(left, 38, 240, 225));
        button->setPixmap(artwork::picture(QString::fromLatin1(picture), button->size()));
        button->describe(tip, tip, key);
        return button;
    };
    ImageButton *menu = titleButton("Image22", "btn_menu", 45, tr("Menu"), kMenuKey);
    ImageButton *toTray =
        titleButton("Image2", "btn_tray", widthTwips - 900, tr("Minimise to the tray"), kTrayKey);
    ImageButton *minimise =
        titleButton("Image3", "btn_minimise", widthTwips - 615, tr("Minimise"), kMinimiseKey);
    ImageButton *close = titleButton("Image4", "btn_close", widthTwips - 330, tr("Close Melvane"),
                                     QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(toTray, &ImageButton::clicked, this, &SearchTitleBar::trayRequested);
    connect(minimise, &ImageButton::clicked, this, &SearchTitleBar::minimiseRequested);
    connect(close, &ImageButton::clicked, this, &SearchTitleBar::closeRequested);
    connect(menu, &ImageButton::clicked, this, &SearchTitleBar::menuRequested);
}

void SearchTitleBar::showFollowing(const QString &line)
{
    // Returns early when both the text and its visibility already match, which avoids redrawing
    // the background picture each time the same line arrives. isVisibleTo the window still works
    // while the window itself is hidden.
    if (line == m_following->text() &&
        m_following->isVisibleTo(m_Image1->parentWidget()) == !line.isEmpty())
        return;
    m_following->setText(line);
    m_following->setVisible(!line.isEmpty());
    // The background picture changes with whether a line is shown.
    m_Image1->setPixmap(artwork::titleBar(m_Image1->size(), line.isEmpty()));
    // The whole line, however narrow the title is.
    m_Image1->setToolTip(line);
    m_Image1->setAccessibleName(line.isEmpty() ? QString::fromLatin1(kAppTitle) : line);
}

QString SearchTitleBar::following() const
{
    // Uses visibility relative to the window, so the line is still reported while the window is
    // hidden or in the tray.
    return m_following->isVisibleTo(m_Image1->parentWidget()) ? m_following->text() : QString();
}

} // namespace melvane
