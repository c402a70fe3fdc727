// The windows as a person without a mouse, or with a screen reader, meets them: every picture
// is a named push button that Press presses, every box is named, Tab walks what is shown in
// reading order, and every action has its key.
#include "app/mainmenu.h"
#include "search/searchengine.h"
#include "support/fivesites.h"
#include "support/qtprinters.h"
#include "support/testenv.h"
#include "support/windowfixture.h"
#include "ui/imagebutton.h"
#include "ui/lyricswindow.h"
#include "ui/searchwindow.h"
#include "ui/twips.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace melvane;
using namespace melvane::test;

namespace {

// Mixes in WindowFixture, whose buildWindows, destroyWindows and window accessors the tests use.
// SetUp ends only once the search window is active, so every focus and key check starts from it.
class KeyboardTest : public ::testing::Test, public WindowFixture {
protected:
    void SetUp() override
    {
        // Every site answers with the same short 200 reply, whose body is x.
        ASSERT_TRUE(sites.listen("HTTP/1.0 200 OK\r\n\r\nx"));
        buildWindows(sites.config());
        engine->setTimings({1, 2000});
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void TearDown() override { destroyWindows(); }

    // A failed ASSERT here returns only from this helper; the calling test goes on with the
    // failure recorded.
    void showLyricsWindow()
    {
        lyricsWindow()->show();
        lyricsWindow()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(lyricsWindow()));
    }

    // The design names of the controls Tab reaches from the focus, once round.
    static QStringList tabWalk(QWidget &window)
    {
        QStringList names;
        // The walk starts from whatever has the focus, and gives an empty list if nothing has it.
        QWidget *start = QApplication::focusWidget();
        if (!start)
            return names;
        // Sixty presses bound the walk, so a Tab cycle that never comes back to the start still
        // ends.
        for (int i = 0; i < 60; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *now = QApplication::focusWidget();
            // Leaving the window, or losing the focus, ends the walk before the widget is named.
            if (!now || now->window() != &window)
                break;
            // The name is added before the check, so the start is the last entry: from the artist
            // box, the compact walk ends with Text1.
            names << now->objectName();
            if (now == start)
                break;
        }
        return names;
    }

    FiveSites sites;
};

QAccessibleInterface *accessible(QWidget *widget)
{
    // Can return null; the picture test asserts on it before use.
    return QAccessible::queryAccessibleInterface(widget);
}

// Every picture of both windows: a push button with a name, its tooltip's words told as its
// description, and a Press action that does what a click does.
TEST_F(KeyboardTest, PicturesArePushButtonsWithANameAndPress)
{
    struct Case {
        bool lyrics; // on the lyrics window, else the search window
        const char *name;
        const char *accessibleName;
        const char *tip;
    };
    // Image2 and Image3 name different pictures on the two windows, so the lyrics flag decides
    // which window the name is looked up in.
    const Case cases[] = {
        {false, "Image22", "Menu", "Menu (F10)"},
        {false, "Image2", "Minimise to the tray", "Minimise to the tray (Ctrl+T)"},
        {false, "Image3", "Minimise", "Minimise (Ctrl+M)"},
        {false, "Image4", "Close Melvane", "Close Melvane (Ctrl+Q)"},
        {false, "Image8", "Search", "Search (Return)"},
        {false, "Image7", "Settings", "Show or hide the settings (Ctrl+,)"},
        {false, "Image11", "Lyrics", "Show or hide the lyrics window (Ctrl+L)"},
        {false, "Image21", "Web", "Search the web (Ctrl+E)"},
        {false, "Image9", "Stop", "Stop the search (Esc)"},
        {true, "Image15", "Hide", "Hide (Esc)"},
        {true, "Image2", "Maximise", "Maximise (F11)"},
        {true, "Image16", "Save", "Save the lyrics (Ctrl+S)"},
        {true, "Image17", "Print", "Print the lyrics (Ctrl+P)"},
        {true, "Image18", "Player song",
         "Put the player's song into the search window (Ctrl+Shift+F)"},
        {true, "Image3", "Find the CDs", "Find the artist's CDs (Ctrl+D)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both arms of the conditional must have one type, hence the cast of the lyrics window to
        // QWidget.
        QWidget &owner = c.lyrics ? static_cast<QWidget &>(*lyricsWindow()) : *window;
        auto *button = part<ImageButton>(owner, c.name);
        ASSERT_TRUE(button);
        // The tooltip carries the key in parentheses; the accessible name leaves it out, and the
        // description repeats the tooltip whole.
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(c.tip));
        QAccessibleInterface *face = accessible(button);
        ASSERT_TRUE(face);
        EXPECT_EQ(face->role(), QAccessible::Button);
        EXPECT_EQ(face->text(QAccessible::Name), QString::fromUtf8(c.accessibleName));
        EXPECT_EQ(face->text(QAccessible::Description), QString::fromUtf8(c.tip));
        EXPECT_TRUE(face->state().focusable);
        QAccessibleActionInterface *actions = face->actionInterface();
        ASSERT_TRUE(actions);
        EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
}

TEST_F(KeyboardTest, PressClicksThePicture)
{
    auto *settings = part<ImageButton>(*window, "Image7");
    QSignalSpy clicked(settings, &ImageButton::clicked);
    // Press goes through the accessibility interface, not a mouse event.
    accessible(settings)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The click may be emitted during doAction or later from the event loop. The count covers the
    // first case, and waiting up to two seconds covers the second.
    ASSERT_TRUE(clicked.count() == 1 || clicked.wait(2000));
    // Pressing Settings opens the panel, so the window must stand at its expanded height,
    // converted from twips to pixels.
    EXPECT_EQ(window->height(), toPixels(window->expandedHeightTwips()));
}

// A screen reader names each box by its label, and the lyrics box and the list by what they
// hold.
TEST_F(KeyboardTest, BoxesAndTheListHaveNames)
{
    EXPECT_EQ(accessible(artistBox())->text(QAccessible::Name), QStringLiteral("Artist"));
    EXPECT_EQ(accessible(songBox())->text(QAccessible::Name), QStringLiteral("Song"));
    EXPECT_EQ(accessible(lyricsBox())->text(QAccessible::Name), QStringLiteral("Lyrics"));
    EXPECT_EQ(accessible(resultList())->text(QAccessible::Name), QStringLiteral("Results"));
}

// With the settings panel shut, Tab walks the title's buttons, the boxes and the row of
// pictures, and never the panel's controls below the window's edge.
TEST_F(KeyboardTest, TabWalksWhatIsShownInReadingOrder)
{
    artistBox()->setFocus(Qt::OtherFocusReason);
    const QStringList compact = {
        QStringLiteral("Text2"),   QStringLiteral("Image8"),  QStringLiteral("Image7"),
        QStringLiteral("Image11"), QStringLiteral("Image21"), QStringLiteral("Image9"),
        QStringLiteral("Image22"), QStringLiteral("Image2"),  QStringLiteral("Image3"),
        QStringLiteral("Image4"),  QStringLiteral("Text1")};
    EXPECT_EQ(tabWalk(*window), compact);
    // With the panel shut, its check boxes and push buttons are hidden, which keeps them out of
    // the Tab walk above.
    for (QCheckBox *box : window->findChildren<QCheckBox *>())
        EXPECT_FALSE(box->isVisible()) << box->objectName().toStdString();
    for (QPushButton *button : window->findChildren<QPushButton *>())
        EXPECT_FALSE(button->isVisible()) << button->objectName().toStdString();

    window->toggleSettingsPanel();
    artistBox()->setFocus(Qt::OtherFocusReason);
    const QStringList expanded = tabWalk(*window);
    const QStringList panel = {QStringLiteral("Check1"),          QStringLiteral("Check2"),
                               QStringLiteral("Check3"),          QStringLiteral("Check4"),
                               QStringLiteral("Check7"),          QStringLiteral("Check5"),
                               QStringLiteral("sortbyrelevancy"), QStringLiteral("popup"),
                               QStringLiteral("onlyshow"),        QStringLiteral("autogett1"),
                               QStringLiteral("lyricsontop"),     QStringLiteral("searchontop"),
                               QStringLiteral("Check6"),          QStringLiteral("Check8"),
                               QStringLiteral("Command2"),        QStringLiteral("Command1"),
                               QStringLiteral("Command3"),        QStringLiteral("Command4")};
    // The panel's eighteen controls come right after the first six compact entries, Text2 through
    // Image9, and before Image22, the Menu picture.
    const QStringList expected = compact.mid(0, 6) + panel + compact.mid(6);
    EXPECT_EQ(expanded, expected);

    // Shut while the keyboard is in it, the panel hands the focus to the picture that opens it.
    part<QCheckBox>(*window, "Check1")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("Check2"));
    window->toggleSettingsPanel();
    // Shutting the panel hides Check2, and the focus must land on Image7, the Settings picture.
    EXPECT_EQ(QApplication::focusWidget(), part<ImageButton>(*window, "Image7"));
    artistBox()->setFocus(Qt::OtherFocusReason);
    // Started from the artist box again, the walk is the compact one once more.
    EXPECT_EQ(tabWalk(*window), compact);
}

TEST_F(KeyboardTest, TabWalksTheLyricsWindowInReadingOrder)
{
    showLyricsWindow();
    lyricsBox()->setFocus(Qt::OtherFocusReason);
    // Started from the lyrics box, the walk ends on it, so Text1 here is that box.
    const QStringList expected = {
        QStringLiteral("ListView1"), QStringLiteral("Image16"), QStringLiteral("Image17"),
        QStringLiteral("Image18"),   QStringLiteral("Image3"),  QStringLiteral("autoget"),
        QStringLiteral("Image15"),   QStringLiteral("Image2"),  QStringLiteral("Text1")};
    EXPECT_EQ(tabWalk(*lyricsWindow()), expected);
}

// A click on a picture leaves the focus where the person types; Tab gives it a visible mark.
TEST_F(KeyboardTest, TheFocusMarkShowsOnlyFromTheKeyboard)
{
    auto *settings = part<ImageButton>(*window, "Image7");
    // Grabbed before any focus has touched the picture, this is the unmarked look.
    const QImage plain = settings->grab().toImage();
    artistBox()->setFocus(Qt::OtherFocusReason);
    click(settings);
    EXPECT_EQ(QApplication::focusWidget(), artistBox());
    // The click opened the panel; shutting it again puts the window back as it was when plain was
    // grabbed.
    window->toggleSettingsPanel();

    // Focus given with TabFocusReason must change the drawing, and clearing it must bring back the
    // plain image exactly.
    settings->setFocus(Qt::TabFocusReason);
    EXPECT_NE(settings->grab().toImage(), plain);
    settings->clearFocus();
    EXPECT_EQ(settings->grab().toImage(), plain);
}

// A picture button draws its picture as a picture control does: stretched smoothly to its size.
TEST_F(KeyboardTest, APictureButtonLooksAsThePictureItDraws)
{
    for (const char *name : {"Image7", "Image8", "Image22", "Image4"}) {
        SCOPED_TRACE(name);
        auto *button = part<ImageButton>(*window, name);
        // The label is a child of the window for one pass of the loop only; as a local, it is
        // destroyed at the end of the pass.
        QLabel picture(window.get());
        picture.setScaledContents(true);
        picture.setPixmap(button->pixmap());
        picture.setGeometry(button->geometry());
        // Both grabs are converted to ARGB32, so a difference in image format alone cannot fail
        // the comparison.
        EXPECT_EQ(button->grab().toImage().convertToFormat(QImage::Format_ARGB32),
                  picture.grab().toImage().convertToFormat(QImage::Format_ARGB32));
    }
}

// The keys of the search window: each does what its picture or menu entry does.
TEST_F(KeyboardTest, TheSearchWindowsKeysDoWhatThePicturesDo)
{
    QSignalSpy programMenu(window.get(), &SearchWindow::programMenuRequested);
    QSignalSpy webMenu(window.get(), &SearchWindow::webMenuRequested);
    QSignalSpy lyricsSearch(window.get(), &SearchWindow::lyricsSearchRequested);
    QSignalSpy musicFolder(window.get(), &SearchWindow::musicFolderRequested);

    // F10 and the Menu key both ask for the program menu, hence a count of two.
    QTest::keyClick(window.get(), Qt::Key_F10);
    QTest::keyClick(window.get(), Qt::Key_Menu);
    EXPECT_EQ(programMenu.count(), 2);
    QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(webMenu.count(), 1);
    QTest::keyClick(window.get(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(lyricsSearch.count(), 1);
    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(musicFolder.count(), 1);

    // Ctrl+, toggles the settings panel: the first press expands the window, and the second puts
    // it back to the compact height.
    QTest::keyClick(window.get(), Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(window->height(), toPixels(window->expandedHeightTwips()));
    QTest::keyClick(window.get(), Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(window->height(), toPixels(SearchWindow::kCompactHeightTwips));

    // Ctrl+L shows the lyrics window, and a second press hides it.
    QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(lyricsWindow()->isVisible());
    QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_FALSE(lyricsWindow()->isVisible());

    typeNames(QStringLiteral("Some Band"), QStringLiteral("Song"));
    // With names typed, Ctrl+D makes one open through the fixture's shell, which records each
    // thing it is asked to open.
    QTest::keyClick(window.get(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(shell.opened.size(), 1);

    engine->setTimings({1, 60000, 60000}); // silent sites: the search waits for its stop
    // Every site goes silent, so the search keeps running until Escape stops it.
    for (const auto &site : sites)
        site->setScript(SiteScript::silence());
    clickSearch();
    ASSERT_TRUE(waitUntil([this] { return engine->isSearching(); }, 5000));
    window->activateWindow(); // the lyrics window popped up
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Escape stops the search at once: isSearching is read straight after the key, with no wait.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(engine->isSearching());
    EXPECT_TRUE(handShown());

    QTest::keyClick(window.get(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(window->isMinimized());
}

TEST_F(KeyboardTest, TheLyricsWindowsKeysDoWhatThePicturesDo)
{
    showLyricsWindow();
    LyricsWindow *lyrics = lyricsWindow();
    QSignalSpy playerSong(lyrics, &LyricsWindow::playerSongRequested);
    QSignalSpy store(lyrics, &LyricsWindow::storeSearchRequested);
    // Ctrl+Shift+F and Ctrl+D each emit one request; F11 maximises the lyrics window, and a second
    // press restores it.
    QTest::keyClick(lyrics, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(playerSong.count(), 1);
    QTest::keyClick(lyrics, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(store.count(), 1);
    QTest::keyClick(lyrics, Qt::Key_F11);
    EXPECT_TRUE(lyrics->isMaximized());
    QTest::keyClick(lyrics, Qt::Key_F11);
    EXPECT_FALSE(lyrics->isMaximized());
}

// The menus show each entry's key beside it.
TEST(MainMenuKeys, TheMenusShowTheKeys)
{
    // MainMenu is built alone, without a window, and only its actions' shortcuts are read.
    MainMenu menu;
    struct Case {
        QAction *action;
        const char *key;
    };
    const Case cases[] = {
        {menu.googlesearch, "Ctrl+G"}, {menu.findcd, "Ctrl+D"}, {menu.aboutly, "F1"},
        {menu.settings, "Ctrl+,"},     {menu.lyrics, "Ctrl+L"}, {menu.musicfolder, "Ctrl+O"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // NativeText gives the platform's own spelling of the key; the expected strings use the
        // Ctrl+ form.
        EXPECT_EQ(c.action->shortcut().toString(QKeySequence::NativeText),
                  QString::fromLatin1(c.key));
    }
}

} // namespace
