#include "search/searchengine.h"
#include "support/fakewindowtitles.h"
#include "support/qtprinters.h"
#include "support/recordingshell.h"
#include "support/scriptedwindowprompts.h"
#include "support/windowfixture.h"
#include "ui/imagebutton.h"
#include "ui/lyricswindow.h"
#include "ui/searchwindow.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace melvane;
using namespace melvane::test;

namespace {

// Clicks on the screen through the X server, as a user's mouse would.
bool xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(5000) && process.exitCode() == 0;
}

bool clickAt(QPoint point, int button, int times)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(point.x()),
                    QString::number(point.y()), QStringLiteral("click"), QStringLiteral("--repeat"),
                    QString::number(times), QStringLiteral("--delay"), QStringLiteral("60"),
                    QString::number(button)});
}

class TrayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        trayer.start(QStringLiteral("trayer"),
                     {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                      QStringLiteral("right"), QStringLiteral("--widthtype"),
                      QStringLiteral("pixel"), QStringLiteral("--width"), QStringLiteral("120")});
        ASSERT_TRUE(trayer.waitForStarted()) << "the tray test needs trayer";
        ASSERT_TRUE(QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 5000))
            << "no tray host appeared";
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override
    {
        trayer.kill();
        trayer.waitForFinished();
    }

    QTemporaryDir home;
    QProcess trayer;
    ScriptedWindowPrompts prompts;
    RecordingShell shell;
    SearchEngine engine{SourceTable(), ProgramFolder(home.path(), home.path()), prompts};
    SearchWindow window{engine, prompts, shell, DeploymentConfig::defaults()};
};

TEST_F(TrayTest, TheTrayIconTakesBothWindowsAndGivesThemBack)
{
    LyricsWindow *lyrics = window.lyricsWindow();
    lyrics->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(lyrics));
    QTest::mouseClick(part<ImageButton>(window, "Image2"), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(lyrics->isVisible()) << "the lyrics window goes to the tray too";
    QSystemTrayIcon *icon = window.trayIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->toolTip(), QStringLiteral("Melvane")) << "no song followed";
    // Embedded in the tray, the icon has its place on the screen.
    ASSERT_TRUE(QTest::qWaitFor(
        [icon] { return icon->geometry().isValid() && icon->geometry().topLeft() != QPoint(); },
        5000))
        << "the icon sits in the tray";
    const QPoint where = icon->geometry().center();

    // A right click opens the icon's menu and leaves the windows in the tray.
    QMenu *menu = icon->contextMenu();
    ASSERT_NE(menu, nullptr);
    QStringList entries;
    for (QAction *action : menu->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(entries, (QStringList{"Show", "Search the playing song", "Lyrics on the desktop", "-",
                                    "Quit"}));
    ASSERT_TRUE(clickAt(where, 3, 1));
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000)) << "the menu opens";
    EXPECT_FALSE(window.isVisible());
    menu->hide();
    ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 5000));

    // One click brings both back as they were.
    ASSERT_TRUE(clickAt(where, 1, 1));
    ASSERT_TRUE(QTest::qWaitFor([this] { return window.isVisible(); }, 3000));
    EXPECT_TRUE(lyrics->isVisible());
    EXPECT_FALSE(window.isMinimized());
    EXPECT_EQ(window.trayIcon(), nullptr);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::Tool)) << "left out of the task list";

    // A second double-click finds no icon there.
    window.move(400, 400);
    ASSERT_TRUE(clickAt(where, 1, 2));
    // The server delivers clicks in order: once a later click on the window has arrived, the
    // double-click has had its effect, if it had one.
    QSignalSpy later(part<ImageButton>(window, "Image7"), &ImageButton::clicked);
    ASSERT_TRUE(clickAt(part<ImageButton>(window, "Image7")
                            ->mapToGlobal(part<ImageButton>(window, "Image7")->rect().center()),
                        1, 1));
    ASSERT_TRUE(later.wait(5000));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.trayIcon(), nullptr);
}

// Show brings the windows back, Quit asks for the orderly exit, and the tooltip follows the
// player's song.
TEST_F(TrayTest, TheMenuShowsQuitsAndTheTooltipNamesTheSong)
{
    window.minimiseToTray();
    QSystemTrayIcon *icon = window.trayIcon();
    ASSERT_NE(icon, nullptr);
    FakeWindowTitles titles;
    titles.title = QStringLiteral("3. Some Band - Hello - Winamp");
    window.setWindowTitleSource(&titles);
    const auto forget = qScopeGuard([this] { window.setWindowTitleSource(nullptr); });
    window.autoget().look();
    EXPECT_EQ(window.trayToolTip(), QStringLiteral("Some Band - Hello"));
    EXPECT_EQ(icon->toolTip(), QStringLiteral("Some Band - Hello"));

    QMenu *menu = icon->contextMenu();
    ASSERT_NE(menu, nullptr);
    menu->actions().at(0)->trigger();
    EXPECT_TRUE(window.isVisible()) << "Show";
    EXPECT_EQ(window.trayIcon(), nullptr);

    // Lyrics on the desktop from the tray, the windows staying there; ticked as it is wanted,
    // from wherever it was asked for.
    window.minimiseToTray();
    QAction *desktop = window.trayIcon()->contextMenu()->actions().at(2);
    ASSERT_TRUE(desktop->isCheckable());
    desktop->trigger();
    EXPECT_TRUE(window.lyricsWindow()->isDesktopLineWanted());
    EXPECT_TRUE(desktop->isChecked());
    EXPECT_FALSE(window.isVisible());
    window.lyricsWindow()->setDesktopLineWanted(false);
    EXPECT_FALSE(desktop->isChecked());

    QSignalSpy exit(&window, &SearchWindow::exitRequested);
    window.trayIcon()->contextMenu()->actions().last()->trigger();
    EXPECT_EQ(exit.size(), 1) << "Quit";
}

// Alt+F4 as a window manager sends it: the search window goes to the tray with the lyrics
// window, the lyrics window alone just hides, and the program goes on.
TEST_F(TrayTest, AltF4UnderAWindowManagerKeepsTheProgram)
{
    QProcess openbox;
    openbox.start(QStringLiteral("openbox"), {});
    ASSERT_TRUE(openbox.waitForStarted()) << "the test needs openbox";
    const auto stop = qScopeGuard([&openbox] {
        openbox.kill();
        openbox.waitForFinished();
    });
    LyricsWindow *lyrics = window.lyricsWindow();
    lyrics->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(lyrics));
    auto activate = [](QWidget *target) {
        // Only a window manager answers the activation, so this also waits for openbox.
        return QTest::qWaitFor(
            [target] {
                return xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                QString::number(target->winId())}) &&
                       target->isActiveWindow();
            },
            10000);
    };
    QSignalSpy exit(&window, &SearchWindow::exitRequested);

    ASSERT_TRUE(activate(lyrics));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")}));
    ASSERT_TRUE(QTest::qWaitFor([lyrics] { return !lyrics->isVisible(); }, 5000));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.trayIcon(), nullptr);

    // The window manager gives the newly mapped lyrics window the focus; wait for that before
    // taking it back, or Alt+F4 may reach the lyrics window instead.
    lyrics->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(lyrics));
    ASSERT_TRUE(activate(lyrics));
    ASSERT_TRUE(activate(&window));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")}));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window.isVisible(); }, 5000));
    EXPECT_NE(window.trayIcon(), nullptr) << "in the tray";
    EXPECT_FALSE(lyrics->isVisible()) << "with the lyrics window";
    EXPECT_EQ(exit.size(), 0) << "the program goes on";
}

} // namespace
