// The program's main, built into the program module (melvane-program.so): the windows and every
// command line mode but the search, which the executable (launcher.cpp) runs itself.
#include "app/consolemodes.h"
#include "app/consoleplaying.h"
#include "app/followrun.h"
#include "app/libraryrun.h"
#include "app/programmodule.h"
#include "app/programshell.h"
#include "app/publishrun.h"
#include "app/startup.h"
#include "app/translations.h"
#include "model/sourcetable.h"
#include "platform/autostart.h"
#include "platform/instancechannel.h"
#include "platform/instancelock.h"
#include "platform/reporttext.h"
#include "platform/standardoutput.h"
#include "platform/terminationsignals.h"
#include "platform/xcbwindowtitles.h"
#include "platform/xcbwindowwatch.h"
#include "player/mprisfollower.h"
#include "search/searchengine.h"
#include "ui/desktopshell.h"
#include "ui/dialogprompts.h"
#include "ui/searchwindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <string_view>
#include <unistd.h>

namespace {

int runLibrary(const melvane::CommandLine &line)
{
    const melvane::ProgramFolder folder = melvane::locateProgramFolder(line.home);
    if (folder.isEmpty())
        return 2;
    QString error;
    std::optional<melvane::LibraryOptions> options = melvane::libraryOptions(
        melvane::loadDeploymentConfig(folder),
        melvane::lrclibTickedInSettings(folder.filePath(QStringLiteral("settings.ini"))),
        folder.cachePath(), line.libraryFolder, &error);
    if (!options) {
        std::fprintf(stderr, "melvane: %s\n", qPrintable(error));
        return 2;
    }
    options->overwrite = line.overwrite;
    options->embed = line.embed;
    options->retryMissing = line.retryMissing;
    if (line.jobs > 0)
        options->jobs = line.jobs;
    melvane::LibraryConsoleRun run(std::move(*options), line.json, ::isatty(STDERR_FILENO) == 1,
                                   stdout, stderr);
    melvane::TerminationSignals terminations;
    QObject::connect(&terminations, &melvane::TerminationSignals::received, &run,
                     &melvane::LibraryConsoleRun::interrupt);
    QObject::connect(&run, &melvane::LibraryConsoleRun::finished, &run,
                     [](int code) { QCoreApplication::exit(code); });
    if (!run.start())
        return melvane::LibraryConsoleRun::kExitUnreadableFolder;
    return QCoreApplication::exec();
}

int runPublish(const melvane::CommandLine &line)
{
    // The file is read, and refused, before the job exists: a file LRCLIB cannot take is never
    // the cause of a request.
    const melvane::ProgramFolder folder = melvane::locateProgramFolder(line.home);
    if (folder.isEmpty())
        return 2;
    QString error;
    std::optional<melvane::PublishJob::Request> request =
        melvane::publishRequest(melvane::loadDeploymentConfig(folder), line.publishFile, &error);
    if (!request) {
        std::fprintf(stderr, "melvane: %s\n",
                     melvane::escapedForReport(error).toLocal8Bit().constData());
        return 2;
    }
    melvane::PublishConsoleRun run(std::move(*request), ::isatty(STDERR_FILENO) == 1, stderr);
    melvane::TerminationSignals terminations;
    QObject::connect(&terminations, &melvane::TerminationSignals::received, &run,
                     &melvane::PublishConsoleRun::interrupt);
    QObject::connect(&run, &melvane::PublishConsoleRun::finished, &run,
                     [](int code) { QCoreApplication::exit(code); });
    run.start();
    return QCoreApplication::exec();
}

int runFollow(const melvane::CommandLine &line)
{
    const melvane::ProgramFolder folder = melvane::locateProgramFolder(line.home);
    if (folder.isEmpty())
        return 2;
    melvane::FollowRun run(folder, melvane::loadDeploymentConfig(folder),
                           line.json ? melvane::FollowOutput::Json : melvane::FollowOutput::Text,
                           stdout, stderr);
    if (const int code = run.start(); code != 0)
        return code;
    // Followed until told to end, which is no failure.
    melvane::TerminationSignals terminations;
    QObject::connect(&terminations, &melvane::TerminationSignals::received, &run,
                     [] { QCoreApplication::exit(0); });
    QObject::connect(&run, &melvane::FollowRun::outputClosed, &run,
                     [] { QCoreApplication::exit(0); });
    return QCoreApplication::exec();
}

int runWindows(const QString &home)
{
    const melvane::ProgramFolder folder = melvane::locateProgramFolder(home);
    if (folder.isEmpty())
        return 2;

    // One copy per settings folder: a second one hands over to the first and ends.
    melvane::InstanceLock instance(folder.configPath());
    if (!instance.tryLock()) {
        if (!melvane::InstanceChannel::askToShow(instance.channelPath()))
            std::fprintf(stderr, "melvane: Melvane already runs with %s but did not answer\n",
                         qPrintable(QDir::toNativeSeparators(folder.configPath())));
        return 0;
    }
    melvane::TerminationSignals terminations;
    melvane::InstanceChannel channel(instance.channelPath());
    if (!channel.listen())
        std::fprintf(stderr, "melvane: a second start cannot reach this one: %s\n",
                     qPrintable(QDir::toNativeSeparators(instance.channelPath())));

    const melvane::DeploymentConfig config = melvane::loadDeploymentConfig(folder);
    melvane::DialogPrompts prompts;
    melvane::DesktopShell shell;
    melvane::SearchEngine engine(melvane::SourceTable(config), folder, prompts);
    const melvane::Autostart autostart;

    // The player window can be seen only on an X11 display.
    std::unique_ptr<melvane::XcbWindowTitles> titles;
    // Tells when one comes and goes, so that nothing asks the X server while none is there.
    std::unique_ptr<melvane::XcbWindowWatch> windowWatch;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        titles = std::make_unique<melvane::XcbWindowTitles>();
        windowWatch = std::make_unique<melvane::XcbWindowWatch>();
        if (!windowWatch->connected())
            windowWatch.reset();
    }

    // MPRIS players on the session bus, on X11 and Wayland alike; without a bus, none.
    melvane::MprisFollower mpris(melvane::MprisFollower::sessionBusIfAny());
    mpris.start();

    melvane::SearchWindow searchWindow(engine, prompts, shell, config);
    searchWindow.setWindowTitleSource(titles.get());
    searchWindow.setPlayerWindowWatch(windowWatch.get());
    searchWindow.setMprisFollower(&mpris);
    // The autostarted program keeps the folder it was given.
    QStringList startArguments;
    if (!home.isEmpty())
        startArguments << QStringLiteral("--home") << folder.configPath();
    searchWindow.setAutostart(&autostart, QCoreApplication::applicationFilePath(), startArguments);

    melvane::ProgramShell programShell(searchWindow, prompts, shell, config, folder);
    melvane::Startup startup(searchWindow, folder);
    programShell.setStartup(&startup);

    // Only the orderly exit ends the program: closing a window hides it, and a request to end
    // from outside runs the same exit.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    programShell.followApplicationEnd();
    QObject::connect(&terminations, &melvane::TerminationSignals::received, &programShell,
                     &melvane::ProgramShell::exitProgram);
    QObject::connect(&channel, &melvane::InstanceChannel::showRequested, &startup,
                     &melvane::Startup::bringToFront);

    startup.run();
    // Showing the splash window handles the events waiting, a request to end among them.
    if (programShell.hasExited())
        return 0;
    return QApplication::exec();
}

// What the players on the bus have all answered within, even when one of them hangs: the list
// of names, then each one's properties.
constexpr int kPlayersWaitMs = 2 * melvane::MprisFollower::kCallTimeoutMs + 1000;

// Starts following the session bus's players and waits until those present have answered, or
// for kPlayersWaitMs at most. Without a bus there is nothing to wait for.
void hearFromPlayers(melvane::MprisFollower &players)
{
    if (!players.bus().isConnected())
        return;
    players.start();
    if (players.isReady())
        return;
    QEventLoop loop;
    QObject::connect(&players, &melvane::MprisFollower::ready, &loop, &QEventLoop::quit);
    QTimer::singleShot(kPlayersWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
}

// The modes of the command line that need the module: the player's song, the music library and
// publishing.
int runModuleCommandLine(const melvane::CommandLine &line, int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (line.mode != melvane::CommandLine::Mode::NowPlaying)
        melvane::nameApplication();
    switch (line.mode) {
    case melvane::CommandLine::Mode::SearchPlaying: {
        const melvane::ProgramFolder folder = melvane::locateProgramFolder(line.home);
        if (folder.isEmpty())
            return 2;
        melvane::MprisFollower players(melvane::MprisFollower::sessionBusIfAny());
        hearFromPlayers(players);
        return melvane::runSearchPlaying(folder, melvane::loadDeploymentConfig(folder),
                                         melvane::consoleOutputOf(line), players);
    }
    case melvane::CommandLine::Mode::NowPlaying: {
        melvane::MprisFollower players(melvane::MprisFollower::sessionBusIfAny());
        hearFromPlayers(players);
        return melvane::runNowPlaying(players);
    }
    case melvane::CommandLine::Mode::Library:
        return runLibrary(line);
    case melvane::CommandLine::Mode::Publish:
        return runPublish(line);
    case melvane::CommandLine::Mode::Follow:
        return runFollow(line);
    default:
        return 2;
    }
}

} // namespace

// The program module's entry: the executable hands over every mode it does not run itself.
static_assert(std::string_view(melvane::kProgramModuleEntry) == "melvane_program_main");

extern "C" Q_DECL_EXPORT int melvane_program_main(int argc, char **argv)
{
    const melvane::CommandLine line =
        melvane::CommandLine::parse(melvane::argumentList(argc, argv));
    if (!melvane::needsProgramModule(line.mode))
        return melvane::runWithoutModule(line, argc, argv);
    if (line.mode != melvane::CommandLine::Mode::Windows) {
        melvane::standardoutput::watch();
        return melvane::checkedExit(runModuleCommandLine(line, argc, argv));
    }
    QApplication app(argc, argv);
    melvane::nameApplication();
    // The windows speak the person's language; the command line's messages stay English, as
    // scripts read them.
    melvane::installTranslations(
        app, melvane::translationFolders(QCoreApplication::applicationDirPath()));
    return runWindows(line.home);
}
