// Shows synced lyrics following a fake MPRIS player under a window manager, and saves the whole
// screen at two positions of the song: early, and after a seek far into it with the timing
// moved half a second. Needs the private session bus: run by scripts/synced-screenshots.sh.
#include "followingscene.h"
#include "ui/lyricsfollow.h"

#include <QApplication>
#include <QTest>

#include <cstdio>
#include <iterator>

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

bool run()
{
    FollowingScene scene;
    if (!scene.set(lrclibTrack(), 13'000'000))
        return false;
    SearchEngine &engine = *scene.engine;
    FakeMprisPlayer &player = *scene.player;
    LyricsWindow &window = *scene.window;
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
    takeScreenFolder(argc, argv);
    return run() ? 0 : 1;
}
