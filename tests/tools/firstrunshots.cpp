// The program's first start as a new user meets it, under a window manager: no settings.ini,
// the stock melvane.conf (only LRCLIB is asked, here a fake on loopback) and a player playing a
// song from a file. Saves the whole screen before the search auto-get starts and after it, with
// the synced lyrics saved beside the song; then the marks of six named sources at the lyrics
// window's design size, before and after a search. Needs the private session bus: run by
// scripts/first-run-screenshots.sh.
#include "app/programshell.h"
#include "app/startup.h"
#include "player/mprisfollower.h"
#include "screenpicture.h"
#include "search/searchengine.h"
#include "support/fakelrclib.h"
#include "support/fakemprisplayer.h"
#include "support/fivesites.h"
#include "support/fixtures.h"
#include "support/testenv.h"
#include "support/windowfixture.h"
#include "ui/imagebutton.h"
#include "ui/lyricsfollow.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>

using namespace melvane;
using namespace melvane::test;

namespace {

CatalogueTrack copperWire()
{
    CatalogueTrack track;
    track.artist = QStringLiteral("Aurora Lane");
    track.title = QStringLiteral("Copper Wire");
    track.album = QStringLiteral("Northern Glass");
    track.seconds = 201;
    const char *const lines[] = {
        "Down along the copper wire",    "Voices in the winter air",
        "Every word I never said",       "Humming where the lines are spread",
        "Call me when the snow is gone", "I will keep the porch light on"};
    int at = 8;
    for (const char *line : lines) {
        track.plain += QString::fromLatin1(line) + QStringLiteral("\r\n");
        track.synced += QStringLiteral("[00:%1.00]%2\n")
                            .arg(at, 2, 10, QLatin1Char('0'))
                            .arg(QString::fromLatin1(line));
        at += 7;
    }
    return track;
}

bool firstRun()
{
    FakeLrclib lrclib;
    if (!lrclib.listen())
        return fail("the fake LRCLIB cannot listen");
    lrclib.knowTracks({copperWire()});
    QTemporaryDir music;
    const QString song = music.filePath(QStringLiteral("02 Copper Wire.flac"));
    if (!writeFile(song, "fLaC"))
        return fail("the song file cannot be written");

    WindowFixture program;
    DeploymentConfig config = DeploymentConfig::defaults();
    config.lrclibBase = lrclib.base();
    program.buildWindows(config);
    program.buildProgramShell(config);
    // Held until the first picture is taken: the picture shows the moment before the network
    // is asked.
    program.window->autoget().setSettleMs(60'000);
    MprisFollower follower(MprisFollower::sessionBusIfAny());
    program.window->setMprisFollower(&follower);

    QVariantMap metadata = FakeMprisPlayer::song({"Aurora Lane"}, "Copper Wire", "Northern Glass",
                                                 201'000'000, "/org/mpris/MediaPlayer2/track/2");
    metadata.insert(QStringLiteral("xesam:url"), QUrl::fromLocalFile(song).toString());
    FakeMprisPlayer player(QStringLiteral("vlc"), QStringLiteral("Playing"), metadata);
    player.setPosition(23'500'000);

    Startup startup(*program.window, ProgramFolder(program.home.path(), program.home.path()));
    startup.setSplashIntervals(1, 1);
    startup.run();
    follower.start();
    SearchWindow &search = *program.window;
    if (!waitUntil([&] { return search.isVisible() && search.artist() == "Aurora Lane"; }, 10000))
        return fail("auto-get did not take the playing song");
    search.move(20, 20);
    LyricsWindow *lyrics = search.lyricsWindow();
    lyrics->move(20, 150);
    click(part<ImageButton>(search, "Image11")); // the lyrics window, as a person opens it
    bool ok = shoot("first-run-before-search");

    program.window->autoget().setSettleMs(AutoGet::kSettleMs);
    if (!waitUntil([&] { return lyrics->follow().isFollowing(); }, 10000))
        return fail("the lyrics found do not follow the song");
    if (!waitUntil([&] { return lyrics->follow().currentLine() >= 0; }, 10000))
        return fail("no line of the song is highlighted");
    lyrics->saveBesideSong();
    if (!QFile::exists(music.filePath(QStringLiteral("02 Copper Wire.lrc"))))
        return fail("the lyrics were not saved beside the song");
    return shoot("first-run-after-search") && ok;
}

// All six sources named and ticked, at the lyrics window's design size: their marks before a
// search, and after one in which the five sites found nothing and LRCLIB one song.
bool sixSources()
{
    FiveSites sites;
    FakeLrclib lrclib;
    if (!sites.listen(fixtureBytes(QStringLiteral("not-found.html"))) || !lrclib.listen())
        return fail("the fake sites cannot listen");
    lrclib.knowTracks({copperWire()});
    WindowFixture program;
    DeploymentConfig config = sites.config();
    config.lrclibEnabled = true;
    config.lrclibBase = lrclib.base();
    program.buildWindows(config);
    program.engine->options().popupOnSearch = true;
    SearchWindow &search = *program.window;
    search.move(20, 20);
    search.show();
    search.startPlayerTick();
    LyricsWindow *lyrics = search.lyricsWindow();
    lyrics->move(20, 150);
    lyrics->show();
    bool ok = shoot("sources-six-ready");
    program.typeNames(QStringLiteral("Aurora Lane"), QStringLiteral("Copper Wire"));
    program.clickSearch();
    if (!waitUntil([&] { return !program.engine->isSearching(); }, 20000))
        return fail("the search did not end");
    return shoot("sources-six-after") && ok;
}

} // namespace

int main(int argc, char **argv)
{
    prepareEnvironment();
    QApplication app(argc, argv);
    takeScreenFolder(argc, argv);
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return fail("no session bus: run scripts/first-run-screenshots.sh") ? 0 : 1;
    const bool first = firstRun();
    const bool six = sixSources();
    return first && six ? 0 : 1;
}
