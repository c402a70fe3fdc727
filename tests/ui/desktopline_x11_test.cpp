// Lyrics on the desktop under a real window manager (openbox on the test command's Xvfb), a fake
// player on the private bus: the line stays above the window that has the focus, the mouse goes
// through it while it is locked, and it shows the line being sung.
#include "player/lrc.h"
#include "player/mprisfollower.h"
#include "player/syncedfollowing.h"
#include "support/fakemprisplayer.h"
#include "support/qtprinters.h"
#include "support/testenv.h"
#include "support/windowmanager.h"
#include "ui/desktopline.h"

#include <QPaintEvent>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

#include <memory>

using namespace melvane;
using namespace melvane::test;

namespace {

// The time limit for every wait and every xdotool call in these tests.
constexpr int kWaitMs = 5000;
// Four lines one second apart: at the 2.5 s position that SetUp sets, "two" is the line sung and
// "three" the next.
const QString kSynced =
    QStringLiteral("[00:01.00]one\n[00:02.00]two\n[00:03.00]three\n[00:04.00]four\n");

// True only if xdotool exits with 0 within 5 s; its standard output is stored either way, and a
// failure is logged with the arguments and the standard error.
bool xdotool(const QStringList &arguments, QByteArray *out = nullptr)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    const bool done = process.waitForFinished(5000) && process.exitCode() == 0;
    if (out)
        *out = process.readAllStandardOutput();
    if (!done)
        qWarning("xdotool %s: %s", qPrintable(arguments.join(u' ')),
                 process.readAllStandardError().constData());
    return done;
}

// The top-level windows, from the bottom of the stack to the top, each by the X window it holds:
// a managed window is held in its window manager's frame.
QList<quint64> stacking()
{
    QProcess tree;
    tree.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    tree.waitForFinished(5000);
    // xwininfo lists a window's children from the top of the stack down.
    QList<quint64> topDown;
    // The indentation of the first window line is taken as the level of the root's children.
    int depth = -1;
    for (const QByteArray &line : tree.readAllStandardOutput().split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.startsWith("0x"))
            continue;
        // Counts the whitespace at both ends of the line, which gives the depth of the window in
        // the tree.
        const int indent = int(line.size() - line.trimmed().size());
        bool ok = false;
        // The id is the text before the first space, read as hexadecimal; a line whose id does not
        // parse is skipped.
        const quint64 id = trimmed.left(trimmed.indexOf(' ')).toULongLong(&ok, 16);
        if (!ok)
            continue;
        if (depth < 0)
            depth = indent;
        // A deeper line naming the test binary replaces the last root-level entry: a frame
        // 0x400001 holding client 0x1a00003 is listed as 0x1a00003, so it compares with winId().
        if (indent == depth)
            topDown.append(id); // a window of the root
        else if (!topDown.isEmpty() && indent > depth && trimmed.contains("mpris_x11_test"))
            topDown.last() = id; // a frame's client
    }
    // Reversed so that a higher index means higher in the stack, which is how the test compares
    // the line with the window below.
    std::reverse(topDown.begin(), topDown.end());
    return topDown;
}

class DesktopLineTest : public ::testing::Test {
protected:
    // Order matters: the follower is ready before the player appears, the player is paused at 2.5
    // s and followed before the lyrics are shown, and the DesktopLine is built last on the
    // prepared following.
    void SetUp() override
    {
        MELVANE_REQUIRE_PRIVATE_BUS();
        ASSERT_TRUE(startWindowManager(openbox)) << "the test needs openbox";
        follower = std::make_unique<MprisFollower>(MprisFollower::sessionBusIfAny());
        follower->start();
        ASSERT_TRUE(waitUntil([this] { return follower->isReady(); }, kWaitMs));
        player = std::make_unique<FakeMprisPlayer>(QStringLiteral("vlc"), QStringLiteral("Paused"),
                                                   FakeMprisPlayer::song({"Band"}, "Tune"));
        player->setPosition(2'500'000);
        ASSERT_TRUE(waitUntil([this] { return follower->followed() != nullptr; }, kWaitMs));
        following.setFollower(follower.get());
        // Shows kSynced for Band and Tune as the lyrics being followed.
        following.show({QStringLiteral("row"), {"Band", "Tune", 0}, {}, lrc::parse(kSynced)});
        line = std::make_unique<DesktopLine>(following);
    }

    // The line goes first because it was built on following, which is cut from the follower before
    // the player goes; openbox is killed and awaited so no window manager is left running into the
    // next test.
    void TearDown() override
    {
        line.reset();
        following.setFollower(nullptr);
        player.reset();
        openbox.kill();
        openbox.waitForFinished();
    }

    QProcess openbox;
    std::unique_ptr<MprisFollower> follower;
    std::unique_ptr<FakeMprisPlayer> player;
    // Declared after the follower and before the line, so it is destroyed after the line and
    // before the follower.
    SyncedFollowing following;
    std::unique_ptr<DesktopLine> line;
};

TEST_F(DesktopLineTest, ItShowsTheLineSungAndTheNextWhileTheSongPlays)
{
    // Wanted but not yet shown, because the player is still paused.
    line->setWanted(true);
    EXPECT_FALSE(line->isVisible()) << "hidden while nothing plays";
    // Playing from 2.5 s, "two" is sung first and "three" takes over at 3 s.
    player->setStatus(QStringLiteral("Playing"));
    ASSERT_TRUE(waitUntil([this] { return line->isVisible(); }, kWaitMs));
    ASSERT_TRUE(waitUntil([this] { return line->sungLine() == QStringLiteral("two"); }, kWaitMs));
    EXPECT_EQ(line->nextLine(), QStringLiteral("three"));
    ASSERT_TRUE(waitUntil([this] { return line->sungLine() == QStringLiteral("three"); }, kWaitMs));
    EXPECT_EQ(line->nextLine(), QStringLiteral("four"));
    EXPECT_FALSE(line->isActiveWindow()) << "it never takes the focus";

    // Pausing hides it again; once hideWhenIdle is false it is shown while paused, and
    // setWanted(false) hides it regardless.
    player->setStatus(QStringLiteral("Paused"));
    EXPECT_TRUE(waitUntil([this] { return !line->isVisible(); }, kWaitMs));
    DesktopLineLook look = line->look();
    look.hideWhenIdle = false;
    line->setLook(look);
    EXPECT_TRUE(line->isVisible()) << "kept while paused when the look says so";
    line->setWanted(false);
    EXPECT_FALSE(line->isVisible());
}

// Pixels of the sung line's half of a picture of the line, exactly of a colour.
int pixelsOf(const QImage &picture, const QColor &colour)
{
    // Counts only the top half of the rows, where the sung line is drawn; rgb() drops alpha, so
    // only the colour has to match.
    int count = 0;
    for (int y = 0; y < picture.height() / 2; ++y) {
        for (int x = 0; x < picture.width(); ++x)
            count += picture.pixelColor(x, y).rgb() == colour.rgb() ? 1 : 0;
    }
    return count;
}

// A line whose words are timed fills word by word, painting only the line sung; a line timed as a
// whole is all in the sung colour.
TEST_F(DesktopLineTest, ALineWithTimedWordsFillsWordByWord)
{
    // The words start at 1.0, 1.5 and 2.0 s, and "Falls" at 3.0 s is timed as a whole; the player
    // is still paused at 2.5 s.
    following.show({QStringLiteral("words"),
                    {"Band", "Tune", 0},
                    {},
                    lrc::parse(u"[00:01.00]<00:01.00>When <00:01.50>the <00:02.00>night\n"
                               u"[00:03.00]Falls\n")});
    DesktopLineLook look = line->look();
    look.hideWhenIdle = false;
    line->setLook(look);
    line->setWanted(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(line.get()));
    ASSERT_TRUE(waitUntil([this] { return line->filledText() == QStringLiteral("When the night"); },
                          kWaitMs))
        << "2.5 s: every word sung";

    QList<QRect> painted;
    // Records the rectangle of each paint event and returns false, so the line still paints.
    struct PaintLog final : QObject {
        QList<QRect> *rects;
        explicit PaintLog(QList<QRect> *into)
            : rects(into)
        {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                rects->append(static_cast<QPaintEvent *>(event)->rect());
            return false;
        }
    } log(&painted);
    struct Step {
        const char *name;
        qint64 positionUs;
        const char *filled;
    };
    // 1.2 s falls after "When" (1.0 s) but before "the" (1.5 s); 1.6 s falls after "the" but
    // before "night" (2.0 s).
    const Step steps[] = {
        {"the first word", 1'200'000, "When "},
        {"the second", 1'600'000, "When the "},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        player->seek(step.positionUs);
        EXPECT_TRUE(waitUntil(
            [&] { return line->filledText() == QString::fromLatin1(step.filled); }, kWaitMs));
        EXPECT_EQ(line->sungLine(), QStringLiteral("When the night"));
    }
    // Installed only now, so that painted holds just the repaints caused by the seek back to 1.1
    // s.
    line->installEventFilter(&log);
    player->seek(1'100'000);
    ASSERT_TRUE(waitUntil([&] { return line->filledText() == QStringLiteral("When "); }, kWaitMs));
    ASSERT_TRUE(waitUntil([&] { return !painted.isEmpty(); }, kWaitMs));
    // The next line is drawn in the lower part of the window, so no repaint may reach two-thirds
    // of its height.
    for (const QRect &rect : painted)
        EXPECT_LT(rect.bottom(), line->height() * 2 / 3) << "the next line is not painted again";
    // At 1.1 s the top half holds "When" in the sung colour and "the night" in the text colour.
    const QImage half = line->grab().toImage();
    EXPECT_GT(pixelsOf(half, look.sung), 0) << "the word sung";
    EXPECT_GT(pixelsOf(half, look.text), 0) << "the words to come";

    // 3.5 s is inside "Falls", which has no timed words, so the whole line counts as filled.
    player->seek(3'500'000);
    ASSERT_TRUE(waitUntil([&] { return line->sungLine() == QStringLiteral("Falls"); }, kWaitMs));
    EXPECT_EQ(line->filledText(), QStringLiteral("Falls"));
    const QImage whole = line->grab().toImage();
    EXPECT_GT(pixelsOf(whole, look.sung), 0);
    EXPECT_EQ(pixelsOf(whole, look.text), 0) << "a line timed as a whole is all sung";
}

// Locked, it stays above the window that has the focus and lets a click through to it; unlocked,
// the click is its own.
TEST_F(DesktopLineTest, LockedItStaysOnTopAndTheMouseGoesThrough)
{
    QPushButton below(QStringLiteral("Below"));
    below.setGeometry(200, 200, 500, 300);
    below.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&below));
    // Over the window below, wherever the window manager put it.
    DesktopLineLook look = line->look();
    look.hideWhenIdle = false;
    // Centred on the window below: if below ends up at (200, 200) with size 500×300, its centre is
    // (449, 349) and the line sits at (249, 299) with size 400×100.
    look.geometry = QRect(below.geometry().center() - QPoint(200, 50), QSize(400, 100));
    line->setLook(look);
    line->setWanted(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(line.get()));
    ASSERT_TRUE(below.geometry().contains(line->geometry().center()))
        << "the line lies over the window below";

    const QString belowId = QString::number(below.winId());
    // Retried until xdotool succeeds, since the window manager may not yet accept the activation.
    ASSERT_TRUE(waitUntil(
        [&] {
            return xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), belowId});
        },
        kWaitMs));
    QByteArray active;
    // getactivewindow prints the id in decimal, which is compared directly with winId().
    ASSERT_TRUE(xdotool({QStringLiteral("getactivewindow")}, &active));
    EXPECT_EQ(active.trimmed().toULongLong(), below.winId()) << "the window below has the focus";
    // The line is still in the state it started in, locked, when its place in the stack is
    // checked.
    const QList<quint64> stack = stacking();
    ASSERT_TRUE(stack.contains(below.winId()) && stack.contains(line->winId()));
    EXPECT_GT(stack.indexOf(line->winId()), stack.indexOf(below.winId()))
        << "above the window with the focus";

    QSignalSpy clicked(&below, &QPushButton::clicked);
    const QPoint middle = line->geometry().center();
    // One xdotool call moves the pointer to the line's centre and clicks there.
    ASSERT_TRUE(
        xdotool({QStringLiteral("mousemove"), QString::number(middle.x()),
                 QString::number(middle.y()), QStringLiteral("click"), QStringLiteral("1")}));
    QByteArray where;
    // Used only in the failure message below.
    xdotool({QStringLiteral("getmouselocation")}, &where);

    EXPECT_TRUE(clicked.wait(kWaitMs))
        << "the click went through to the window below: " << where.toStdString() << " below "
        << below.winId() << " line " << line->winId();

    line->setLocked(false);
    // Unlocked, it is an ordinary window again: once the window manager has it, it is there.
    ASSERT_TRUE(waitUntil(
        [this] {
            // Polls the root's list of managed clients until it includes the line's id in
            // 0x-prefixed hexadecimal, the form xprop prints.
            QProcess xprop;
            xprop.start(QStringLiteral("xprop"),
                        {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST")});
            xprop.waitForFinished(5000);
            return xprop.readAllStandardOutput().contains(
                "0x" + QByteArray::number(quint64(line->winId()), 16));
        },
        kWaitMs));
    // Waits until the line is mapped and drawn again before it is clicked.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(line.get()));
    ASSERT_TRUE(
        xdotool({QStringLiteral("mousemove"), QString::number(middle.x()),
                 QString::number(middle.y()), QStringLiteral("click"), QStringLiteral("1")}));
    // The line takes this click, so only the first one reached the window below.
    EXPECT_FALSE(clicked.wait(500)) << "unlocked, the line takes the click";
    EXPECT_EQ(clicked.size(), 1);
}

} // namespace
