// Lyrics on the desktop over a light window and over a dark one, a fake MPRIS player on the
// private session bus singing. On X11 the whole screen is saved as light.png and dark.png in the
// folder given; with "--wait", the tool says "ready light" and "ready dark" on standard output
// and holds each scene until a line on standard input says a compositor's own screenshot tool
// (weston's) has taken it.
// Run by scripts/desktopline-screenshots.sh.
#include "player/lrc.h"
#include "player/mprisfollower.h"
#include "player/syncedfollowing.h"
#include "screenpicture.h"
#include "support/fakemprisplayer.h"
#include "support/testenv.h"
#include "ui/desktopline.h"

#include <QApplication>
#include <QLabel>
#include <QSocketNotifier>
#include <QTest>

#include <cstdio>
#include <memory>
#include <utility>

#include <unistd.h>

using namespace melvane;
using namespace melvane::test;

namespace {

// One line on standard input, read as it comes without holding up the window's events.
bool answered()
{
    static QSocketNotifier *notifier = nullptr;
    static bool line = false;
    if (!notifier) {
        notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
        QObject::connect(notifier, &QSocketNotifier::activated, [] {
            char buffer[64];
            if (!std::fgets(buffer, sizeof buffer, stdin))
                notifier->setEnabled(false);
            line = true;
        });
    }
    return std::exchange(line, false);
}

const QString kSynced =
    QStringLiteral("[00:00.50]Morning comes in grey\n[00:04.00]Kettle on the stove\n"
                   "[00:08.00]Windows full of rain\n[00:12.00]Nobody to call\n");

QLabel *backdrop(const QString &colour, const QString &text)
{
    auto *label = new QLabel(text);
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    label->setMargin(24);
    label->setStyleSheet(QStringLiteral("background: %1; color: %2; font-size: 15px;")
                             .arg(colour, colour == QStringLiteral("#ffffff")
                                              ? QStringLiteral("#222222")
                                              : QStringLiteral("#dddddd")));
    label->setGeometry(40, 40, 900, 600);
    return label;
}

} // namespace

int main(int argc, char **argv)
{
    prepareEnvironment();
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString folder = arguments.value(1);
    const bool wait = arguments.contains(QStringLiteral("--wait"));
    if (!privateBusMissing().isEmpty()) {
        std::fprintf(stderr, "desklineshots: run on a private session bus\n");
        return 2;
    }
    MprisFollower follower(MprisFollower::sessionBusIfAny());
    follower.start();
    waitUntil([&] { return follower.isReady(); }, 5000);
    FakeMprisPlayer player(QStringLiteral("vlc"), QStringLiteral("Playing"),
                           FakeMprisPlayer::song({"Some Band"}, "Hello"));
    player.setPosition(4'500'000);
    waitUntil([&] { return follower.followed() != nullptr; }, 5000);
    SyncedFollowing following;
    following.setFollower(&follower);
    following.show({QStringLiteral("shot"), {"Some Band", "Hello", 0}, {}, lrc::parse(kSynced)});
    DesktopLine line(following);
    DesktopLineLook look = line.look();
    look.geometry = QRect(140, 420, 700, 110);
    line.setLook(look);
    line.setWanted(true);
    waitUntil([&] { return !line.sungLine().isEmpty() && line.isVisible(); }, 5000);

    int code = 0;
    for (const auto &[name, colour] :
         {std::pair{"light", "#ffffff"}, std::pair{"dark", "#1e1e1e"}}) {
        std::unique_ptr<QLabel> window(backdrop(
            QString::fromLatin1(colour),
            QStringLiteral("A %1 window below the lyrics.\n\nThe line sung is large, the next one "
                           "smaller;\nthe mouse passes through to this window.")
                .arg(QString::fromLatin1(name))));
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            std::printf("the %s window was never exposed\n", name);
        // A Wayland compositor stacks as it likes: shown after the window, it is seen above it.
        line.setWanted(false);
        line.setWanted(true);
        line.raise();
        if (wait) {
            std::printf("ready %s\n", name);
            std::fflush(stdout);
            // The script answers on standard input once it has its picture; the window goes on
            // painting meanwhile.
            if (!QTest::qWaitFor([] { return answered(); }, 30000))
                std::printf("no answer for the %s picture\n", name);
        } else if (!takeScreenPicture(folder, name)) {
            code = 1;
        }
    }
    return code;
}
