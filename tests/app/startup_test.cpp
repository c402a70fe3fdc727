/*
 * Drives Startup over a real SearchWindow and checks the splash: the bar and percent it shows
 * while loading, the version read from version.dat in the program's folder, and the handover to
 * the search window. Settings are written as settings.ini in the temporary home folder before
 * run(), either to place windows far off every screen or to skip the splash. The tests then check
 * where and how the windows appear.
 */
#include "app/startup.h"

#include "app/splashwindow.h"
#include "search/searchengine.h"
#include "support/fixtures.h"
#include "support/qtprinters.h"
#include "support/recordingshell.h"
#include "support/scriptedwindowprompts.h"
#include "support/testenv.h"
#include "support/windowfixture.h"
#include "ui/lyricswindow.h"
#include "ui/searchwindow.h"
#include "ui/twips.h"

#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace melvane;
using namespace melvane::test;

namespace {

class StartupTest : public ::testing::Test {
protected:
    // Home holds the user's files such as settings.ini, exe the shipped ones such as version.dat.
    ProgramFolder folder() const { return ProgramFolder(home.path(), exe.path()); }

    QTemporaryDir home;
    QTemporaryDir exe;
    ScriptedWindowPrompts prompts;
    RecordingShell shell;
    // Members are built in declaration order, so the engine comes after the folder and prompts it
    // uses, and the search window after the engine; reordering them would hand objects not yet
    // built to these constructors.
    SearchEngine engine{SourceTable(), ProgramFolder(home.path(), home.path()), prompts};
    SearchWindow search{engine, prompts, shell, DeploymentConfig::defaults()};
};

TEST_F(StartupTest, TheSplashFillsItsBarThenGivesWayToTheSearchWindow)
{
    Startup startup(search, folder());
    startup.setSplashIntervals(2, 60);
    startup.run();
    SplashWindow *splash = startup.splash();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_FALSE(search.isVisible());
    // No version.dat is in exe, so the splash shows its fallback text.
    EXPECT_EQ(splash->version1->text(), QStringLiteral("Unknown version"));
    EXPECT_EQ(splash->Label2->text(), QStringLiteral("Loading . . ."));

    QStringList percents;
    QList<int> widths;
    // Records the percent label and bar width on each tick of the splash's timer, but only when
    // the label has changed, so each step is counted once.
    QObject::connect(splash->Timer1, &QTimer::timeout, splash, [&] {
        if (percents.isEmpty() || percents.last() != splash->Label1->text()) {
            percents << splash->Label1->text();
            widths << splash->barWidthTwips();
        }
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return search.isVisible(); }, 5000));
    EXPECT_FALSE(splash->isVisible());
    // The bar climbs in 50 steps from 2% to 100%, its width from 60 to 3000 twips, which is 30
    // twips per percent.
    ASSERT_EQ(percents.size(), 50);
    EXPECT_EQ(percents.first(), QStringLiteral("2%"));
    EXPECT_EQ(percents.last(), QStringLiteral("100%"));
    EXPECT_EQ(widths.first(), 60);
    EXPECT_EQ(widths.last(), 3000);
    EXPECT_EQ(splash->Label2->text(), QStringLiteral("Starting . . ."));
    EXPECT_EQ(splash->Shape2->width(), toPixels(3000));
    // With no settings.ini in home the search window opens at 2000 by 2000 twips.
    EXPECT_EQ(search.pos(), QPoint(toPixels(2000), toPixels(2000)));
    EXPECT_TRUE(part<QTimer>(search, "Timer1")->isActive());
}

TEST_F(StartupTest, TheVersionIsTheFirstLineOfVersionDat)
{
    struct Case {
        const char *name;
        QByteArray file;
        const char *shown; // UTF-8
    };
    const Case cases[] = {
        {"a version", "1.13\r\nsecond\r\n", "Version 1.13"},
        {"first line empty", "\n1.13\n", "Unknown version"},
        {"empty file", "", "Unknown version"},
        {"a line ended by CR alone", "1.5\r2.0\r", "Version 1.5"},
        {"Windows-1252 letters", "1.5 \xe9t\xe9 \x80\n",
         "Version 1.5 \xc3\xa9t\xc3\xa9 \xe2\x82\xac"},
        {"no line end", "1.5", "Version 1.5"},
    };
    // Each case rewrites version.dat and builds a fresh splash from it. Only the first line
    // counts, ended by CR, LF or the file's end; an empty first line gives the fallback; and the
    // bytes are read as Windows-1252, so 80 becomes the euro sign.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(writeFile(exe.filePath(QStringLiteral("version.dat")), c.file));
        SplashWindow splash(folder().findShippedFile(QStringLiteral("version.dat")));
        EXPECT_EQ(splash.version1->text(), QString::fromUtf8(c.shown));
    }
}

TEST_F(StartupTest, WindowsSavedFarOffEveryScreenComeBackOntoIt)
{
    // Both windows at -11307,-11307 pixels, the splash skipped.
    QByteArray settings;
    for (int line = 1; line <= 26; ++line) {
        const bool place = line <= 2 || line == 5 || line == 6;
        settings += (place        ? " -169605 "
                     : line <= 4  ? " 6000 "
                     : line == 18 ? " 1"
                                  : " 0") +
                    QByteArray("\r\n");
    }
    ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("settings.ini")), settings));
    const QSize searchSize = search.size();

    Startup startup(search, folder());
    startup.run();
    ASSERT_TRUE(search.isVisible());
    const QRect screen = search.screen()->availableGeometry();
    // Both windows are pulled to the top left of the screen's available area; the search window
    // keeps its own size while the lyrics window ends up 6000 by 6000 twips.
    EXPECT_EQ(search.pos(), screen.topLeft());
    EXPECT_EQ(search.size(), searchSize);
    EXPECT_EQ(search.lyricsWindow()->pos(), screen.topLeft());
    EXPECT_EQ(search.lyricsWindow()->outerSizeTwips(), QSize(6000, 6000));
}

TEST_F(StartupTest, SkippingTheSplashShowsTheSearchWindowAtOnce)
{
    QByteArray settings;
    for (int line = 1; line <= 26; ++line)
        settings += (line == 18 ? " 1" : line <= 6 ? " 1500 " : " 1") + QByteArray("\r\n");
    QFile file(home.filePath(QStringLiteral("settings.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(settings);
    file.close();

    Startup startup(search, folder());
    startup.run();
    // The splash is still made but never shown and its timer never started, while the search
    // window's timer runs at once.
    EXPECT_TRUE(startup.splashSkipped());
    EXPECT_FALSE(startup.splash()->isVisible());
    EXPECT_TRUE(search.isVisible());
    EXPECT_TRUE(part<QTimer>(search, "Timer1")->isActive());
    EXPECT_FALSE(startup.splash()->Timer1->isActive());
}

} // namespace
