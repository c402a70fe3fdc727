// Shows synced lyrics following a fake MPRIS player under a window manager, and saves the whole
// screen at two positions of the song: early, and after a seek far into it with the timing
// moved half a second. Needs the private session bus: run by scripts/synced-screenshots.sh.
#include "player/mprisfollower.h"
#include "screenpicture.h"
#include "search/searchengine.h"
#include "support/fakelrclib.h"
#include "support/fakemprisplayer.h"
#include "support/fivesites.h"
#include "support/lrclibengine.h"
#include "support/scriptedwindowprompts.h"
#include "support/testenv.h"
#include "ui/lyricsfollow.h"
#include "ui/lyricswindow.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <iterator>
#include <memory>

using namespace melvane;
using namespace melvane::test;

namespace {

const char *const kLines[] = {
    "Morning comes in grey",  "Kettle on the stove",  "Windows full of rain",
    "Nobody to call",         "Coats along the wall", "Hello, hello",
    "Is anybody there",       "Hello, hello",         "Only the stair",
    "Letters on the mat",     "Names I used to know", "Footsteps in the snow",
    "Hello, hello",           "Is anybody there",     "Hello, hello",
    "Only the stair",         "Evening turning blue", "Lamps along the street",
    "Someone at the door",    "Hello, hello",         "Radio turned low",
    "Dishes in the sink",     "Pages left unread",    "Hello, hello",
    "Is anybody there",       "Hello, hello",         "Only the stair",
    "Clocks that never stop", "Shadows on the floor", "Goodbye",
};

QByteArray lrclibTrack()
{
    QString synced;
    int at = 0;
    // Sung twice: long enough for the box to scroll with the song in the middle of it.
    for (int verse = 0; verse < 60; ++verse) {
        const char *line = kLines[verse % std::size(kLines)];
        synced += QStringLiteral("[%1:%2.00]%3\n")
                      .arg(at / 60, 2, 10, QLatin1Char('0'))
                      .arg(at % 60, 2, 10, QLatin1Char('0'))
                      .arg(QString::fromLatin1(line));
        at += 6;
    }
    return helloTrack(synced);
}

QString g_folder;

bool shoot(const char *name)
{
    return takeScreenPicture(g_folder, name);
}

bool fail(const char *why)
{
    std::printf("%s\n", why);
    return false;
}

bool run()
{
    if (const QString why = privateBusMissing(); !why.isEmpty())
        return fail(qPrintable(why));
    QTemporaryDir home;
    ScriptedWindowPrompts prompts;
    FiveSites sites;
    FakeLrclib lrclib;
    if (!sites.listen("HTTP/1.0 200 OK\r\n\r\nx") || !lrclib.listen())
        return fail("cannot listen on 127.0.0.1");
    lrclib.answerEverything(FakeLrclib::reply(200, lrclibTrack()));
    const std::unique_ptr<SearchEngine> searching =
        lrclibOnlyEngine(sites, lrclib, home.path(), prompts);
    SearchEngine &engine = *searching;

    FakeMprisPlayer player(QStringLiteral("vlc"), QStringLiteral("Paused"),
                           FakeMprisPlayer::song({"Some Band"}, "Hello", "First", 201'400'000));
    player.setPosition(13'000'000);
    MprisFollower follower(MprisFollower::sessionBusIfAny());
    follower.start();
    if (!waitUntil([&] { return follower.followed() != nullptr; }, 5000))
        return fail("the player was not followed");

    LyricsWindow window(engine, prompts, QFont(), QCursor());
    window.setMprisFollower(&follower);
    window.move(20, 20);
    window.show();
    engine.startSearch(QStringLiteral("Some Band"), QStringLiteral("Hello"));
    if (!waitUntil([&] { return window.follow().currentLine() == 2; }, 5000))
        return fail("the lyrics did not follow the player");
    bool ok = shoot("synced-early");

    player.seek(127'000'000);
    if (!waitUntil([&] { return window.follow().currentLine() == 21; }, 5000))
        return fail("the seek was not followed");
    window.moveLyrics(LyricsWindow::kOffsetStepMs);
    return shoot("synced-after-seek") && ok;
}

} // namespace

int main(int argc, char **argv)
{
    prepareEnvironment();
    QApplication app(argc, argv);
    g_folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    return run() ? 0 : 1;
}
