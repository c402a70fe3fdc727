// Draws Melvane's windows as a user sees them and saves each as a PNG: the splash, the search
// window compact and expanded, the lyrics window after a search against local fake sites, and,
// on a session bus, the lyrics window following a fake MPRIS player; and the music folder's
// window half-way through a run against a fake LRCLIB, then with its summary.
#include "app/splashwindow.h"
#include "library/musicfiles.h"
#include "player/mprisfollower.h"
#include "search/searchengine.h"
#include "support/fakelrclib.h"
#include "support/fakemprisplayer.h"
#include "support/fixtures.h"
#include "support/fixturesites.h"
#include "support/recordingshell.h"
#include "support/scriptedwindowprompts.h"
#include "support/testenv.h"
#include "support/windowfixture.h"
#include "ui/aboutwindow.h"
#include "ui/imagebutton.h"
#include "ui/librarydialog.h"
#include "ui/lyricswindow.h"
#include "ui/searchwindow.h"
#include "ui/versionhistorywindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace melvane;
using namespace melvane::test;

namespace {

// Grabs only the widget's own pixels, without any window manager frame, into folder/name.png, and
// prints whether the PNG was written; returns that result.
bool save(QWidget *window, const QString &folder, const char *name)
{
    // Gives the event loop 200 ms to lay out and paint what a show, move or change has queued, so
    // a window is not grabbed half drawn.
    QTest::qWait(200);
    const QString path = folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
    const bool saved = window->grab().save(path);
    std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(path));
    return saved;
}

// Twelve songs, the first five answered at once, the next four held while the picture is taken.
bool saveMusicFolder(QWidget *parent, const QString &folder)
{
    // Declared before the dialog, so the music tree is deleted only after the dialog that reads it
    // has been destroyed.
    QTemporaryDir root;
    const QString music = root.filePath(QStringLiteral("Music/Some Band"));
    const char *fixtures[] = {"silence.flac", "silence.mp3", "silence.ogg"};
    // The fixtures rotate by i % 3, and both %1 take the two-digit number: i = 1 copies
    // silence.mp3 to "Some Band/01 Song number 01.mp3", tagged Some Band and "Song number 1"; i =
    // 3 gives a .flac.
    for (int i = 1; i <= 12; ++i) {
        const QString fixture = QString::fromLatin1(fixtures[i % 3]);
        if (!copyTagged(fixture,
                        music +
                            QStringLiteral("/%1 Song number %1.").arg(i, 2, 10, QLatin1Char('0')) +
                            fixture.section(u'.', 1),
                        QStringLiteral("Some Band"), QStringLiteral("Song number %1").arg(i)))
            return false;
    }
    FakeLrclib fake;
    if (!fake.listen())
        return false;
    const SiteScript synced =
        FakeLrclib::reply(200, R"({"trackName":"Song","artistName":"Some Band","duration":1,)"
                               R"("syncedLyrics":"[00:00.25] La la"})");
    // The answer for any request no onGet matches is held back; the wait below counts such held
    // requests.
    fake.answerEverything(synced.heldBack());
    // Songs 1 to 5 are answered at once, each matched by the exact query string built from its
    // artist, title, album and duration.
    for (int i = 1; i <= 5; ++i)
        fake.onGet("artist_name=Some%20Band&track_name=Song%20number%20" + QByteArray::number(i) +
                       "&album_name=First%20Album&duration=1",
                   synced);
    // A second answer for song 3: a 404 with an empty JSON object.
    fake.onGet("artist_name=Some%20Band&track_name=Song%20number%203&album_name=First%20Album&"
               "duration=1",
               FakeLrclib::reply(404, "{}"));
    LibraryOptions options;
    options.folder = root.filePath(QStringLiteral("Music"));
    options.base = fake.base();
    options.userAgent = QStringLiteral("Melvane/screenshots");
    LibraryDialog dialog(options, parent);
    dialog.move(120, 120);
    // A false start ends the music folder pictures before anything is shown.
    if (!dialog.start(nullptr))
        return false;
    dialog.show();
    // One request at a time, as the run asks by default.
    if (!QTest::qWaitFor([&] { return fake.site().heldCount() == 1; }, 10000))
        return false;
    // Taken while one request is still held, so the dialog shows the run part of the way through.
    bool ok = save(&dialog, folder, "library-progress");
    // Cancel comes before the release: once the held request is answered the job can end, and
    // without the release the wait below would time out after 10 s.
    QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
    fake.site().releaseHeld();
    if (!QTest::qWaitFor([&] { return dialog.job().isFinished(); }, 10000))
        return false;
    // Taken once the job has finished, so the dialog shows its summary.
    ok = save(&dialog, folder, "library-summary") && ok;
    dialog.close();
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    prepareEnvironment();
    QApplication app(argc, argv);
    // The first argument names the output folder, else the current one; mkpath creates any missing
    // parents, and if it cannot, each save reports "could not save".
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);

    FiveSites sites;
    // Without the five local sites there is nothing to search, so the tool exits with 1 before
    // drawing anything.
    if (!serveFixtureSites(sites))
        return 1;
    // sites[1] answers with the whole of the source1.html fixture.
    sites[1]->setScript(SiteScript::whole(fixtureBytes(QStringLiteral("source1.html"))));

    QTemporaryDir home;
    ScriptedWindowPrompts prompts;
    RecordingShell shell;
    // Both program folders are the temporary home, so whatever the engine writes is removed when
    // the tool exits.
    SearchEngine engine(SourceTable(sites.config()), ProgramFolder(home.path(), home.path()),
                        prompts);
    engine.options().popupOnSearch = true;
    engine.options().sortByRelevancy = true;
    SearchWindow search(engine, prompts, shell, sites.config());

    // version.dat is looked for two levels above the executable's own folder.
    SplashWindow splash(QCoreApplication::applicationDirPath() +
                        QStringLiteral("/../../version.dat"));
    splash.show();
    splash.start();
    // A second for the splash to draw; save then waits 200 ms more.
    QTest::qWait(1000);
    bool ok = save(&splash, folder, "splash");
    splash.close();

    search.move(40, 40);
    search.show();
    search.startPlayerTick();
    ok = save(&search, folder, "search-compact") && ok;
    // The same window again, with its settings panel toggled open.
    search.toggleSettingsPanel();
    ok = save(&search, folder, "search-expanded") && ok;

    search.setNames(QStringLiteral("Some Band"), QStringLiteral("Hello"));
    search.search();
    // A search that has not reached kStatusDone within 10 s marks the run failed, but the
    // remaining pictures are still taken.
    if (!QTest::qWaitFor([&engine] { return engine.state().statusText == kStatusDone; }, 10000))
        ok = false;
    search.lyricsWindow()->move(400, 40);
    ok = save(search.lyricsWindow(), folder, "lyrics") && ok;
    ok = save(&search, folder, "search-after") && ok;

    AboutWindow about(shell, QStringLiteral("https://melvane.example/"),
                      QStringLiteral("help@melvane.example"), DeploymentConfig::defaults().notice,
                      search.handCursor(), search.handCursor(), &search);
    // These windows live on the stack; with delete-on-close left on, Qt would delete them on
    // close() and their destructors would run a second time.
    about.setAttribute(Qt::WA_DeleteOnClose, false);
    about.show();
    ok = save(&about, folder, "about") && ok;
    about.close();
    VersionHistoryWindow history(search.handCursor(), &search);
    history.setAttribute(Qt::WA_DeleteOnClose, false);
    history.show();
    ok = save(&history, folder, "history") && ok;
    history.close();

    // The player picture is taken only when a session bus address is set; without one it is
    // skipped and does not count as a failure.
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        MprisFollower follower(MprisFollower::sessionBusIfAny());
        follower.start();
        // Detached again at the end of the block, before the follower and the fake player are
        // destroyed.
        search.setMprisFollower(&follower);
        FakeMprisPlayer player(
            QStringLiteral("vlc"), QStringLiteral("Playing"),
            FakeMprisPlayer::song({"Some Band"}, "Hello", "Greatest", 245'000'000, "/t/1"));
        // Waits for the label to show the fake player's artist and title, proof that the window
        // follows the player.
        QLabel *label = part<QLabel>(*search.lyricsWindow(), "winamp1");
        if (!QTest::qWaitFor([label] { return label->text() == "Some Band - Hello"; }, 5000))
            ok = false;
        ok = save(search.lyricsWindow(), folder, "lyrics-player") && ok;
        search.setMprisFollower(nullptr);
    }
    // Taken last, with the search window as the dialog's parent.
    ok = saveMusicFolder(&search, folder) && ok;
    // The exit code is 0 only if every picture was saved and every wait succeeded.
    return ok ? 0 : 1;
}
