// A stand-in MPRIS player on the session bus, playing one song until it is killed:
// fake_mpris NAME ARTIST TITLE [ALBUM [SECONDS]]
#include "support/fakemprisplayer.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: fake_mpris NAME ARTIST TITLE [ALBUM [SECONDS]]\n");
        return 2;
    }
    const qint64 seconds = arguments.value(5).toLongLong();
    melvane::test::FakeMprisPlayer player(
        arguments[1], QStringLiteral("Playing"),
        melvane::test::FakeMprisPlayer::song({arguments[2]}, arguments[3], arguments.value(4),
                                             seconds * 1'000'000, QStringLiteral("/t/1")));
    if (!player.isRegistered()) {
        std::fprintf(stderr, "fake_mpris: cannot register %s on the session bus\n",
                     qPrintable(player.busName()));
        return 1;
    }
    std::printf("%s\n", qPrintable(player.busName()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
