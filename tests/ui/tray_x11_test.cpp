#include "search/searchengine.h"
#include "support/qtprinters.h"
#include "support/recordingshell.h"
#include "support/scriptedwindowprompts.h"
#include "ui/imagebutton.h"
#include "ui/searchwindow.h"

#include <QProcess>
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

TEST_F(TrayTest, TheTrayIconTakesTheWindowAndGivesItBack)
{
    QTest::mouseClick(window.controls().Image2, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    QSystemTrayIcon *icon = window.trayIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isVisible());
    // Embedded in the tray, the icon has its place on the screen.
    ASSERT_TRUE(QTest::qWaitFor(
        [icon] { return icon->geometry().isValid() && icon->geometry().topLeft() != QPoint(); },
        5000))
        << "the icon sits in the tray";
    const QPoint where = icon->geometry().center();

    // A right click brings the program forward but leaves the window in the tray.
    QSignalSpy activated(icon, &QSystemTrayIcon::activated);
    ASSERT_TRUE(clickAt(where, 3, 1));
    ASSERT_TRUE(activated.wait(5000)) << "the click reached the icon";
    EXPECT_EQ(activated.last().at(0).value<QSystemTrayIcon::ActivationReason>(),
              QSystemTrayIcon::Context);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.trayIcon(), icon);

    ASSERT_TRUE(clickAt(where, 1, 2));
    ASSERT_TRUE(QTest::qWaitFor([this] { return window.isVisible(); }, 3000));
    EXPECT_FALSE(window.isMinimized());
    EXPECT_EQ(window.trayIcon(), nullptr);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::Tool)) << "left out of the task list";

    // A second double-click finds no icon there.
    window.move(400, 400);
    ASSERT_TRUE(clickAt(where, 1, 2));
    // The server delivers clicks in order: once a later click on the window has arrived, the
    // double-click has had its effect, if it had one.
    QSignalSpy later(window.controls().Image7, &ImageButton::clicked);
    ASSERT_TRUE(clickAt(
        window.controls().Image7->mapToGlobal(window.controls().Image7->rect().center()), 1, 1));
    ASSERT_TRUE(later.wait(5000));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.trayIcon(), nullptr);
}

} // namespace
