#include "app/consolesearch.h"
#include "app/programshell.h"
#include "app/startup.h"
#include "model/sourcetable.h"
#include "platform/autostart.h"
#include "platform/instancelock.h"
#include "platform/xcbwindowtitles.h"
#include "search/searchengine.h"
#include "ui/desktopshell.h"
#include "ui/dialogprompts.h"
#include "ui/searchwindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The command line alone, without a display, for these.
bool wantsConsole(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        for (const char *option : {"--search", "--help", "-h", "--help-all", "--version", "-v"}) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

int runWindows(const melvane::ProgramFolder &folder, const melvane::DeploymentConfig &config)
{
    // A second copy of the program leaves the first alone and ends without a word.
    melvane::InstanceLock instance(QCoreApplication::applicationFilePath());
    if (!instance.tryLock())
        return 0;

    melvane::DialogPrompts prompts;
    melvane::DesktopShell shell;
    melvane::SearchEngine engine(melvane::SourceTable(config), folder, prompts);
    const melvane::Autostart autostart;

    // The player window can be seen only on an X11 display.
    std::unique_ptr<melvane::XcbWindowTitles> titles;
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        titles = std::make_unique<melvane::XcbWindowTitles>();

    melvane::SearchWindow searchWindow(engine, prompts, shell, config);
    searchWindow.setWindowTitleSource(titles.get());
    searchWindow.setAutostart(&autostart, QCoreApplication::applicationFilePath());

    melvane::ProgramShell programShell(searchWindow, prompts, shell, config, folder);
    melvane::Startup startup(searchWindow, folder);
    programShell.setStartup(&startup);
    startup.run();
    return QApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    const bool console = wantsConsole(argc, argv);
    std::unique_ptr<QCoreApplication> app;
    if (console)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Melvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MELVANE_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Melvane finds the lyrics of a song on the lyrics sites named in "
                       "melvane.conf.\nWithout options it opens its search window."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption homeOption(
        QStringLiteral("home"),
        QStringLiteral("Keep settings.ini, the cache files and melvane.conf in <dir>."),
        QStringLiteral("dir"));
    const QCommandLineOption searchOption(
        QStringLiteral("search"),
        QStringLiteral("Search for the lyrics of <artist> <song> without a window: print each "
                       "result row, then the lyrics of the first. Exit 0 when lyrics were "
                       "found, 1 when none, 2 for bad input."));
    const QCommandLineOption jsonOption(
        QStringLiteral("json"), QStringLiteral("With --search: print the rows and their lyrics "
                                               "as one JSON document."));
    parser.addOptions({homeOption, searchOption, jsonOption});
    parser.addPositionalArgument(QStringLiteral("artist"), QStringLiteral("With --search."),
                                 QStringLiteral("[artist song]"));
    parser.addPositionalArgument(QStringLiteral("song"), QStringLiteral("With --search."));
    parser.process(*app);

    const bool searching = parser.isSet(searchOption);
    if (!searching && (!parser.positionalArguments().isEmpty() || parser.isSet(jsonOption))) {
        std::fprintf(stderr, "melvane: an artist, a song and --json go with --search\n");
        return 2;
    }
    if (searching && parser.positionalArguments().size() != 2) {
        std::fprintf(stderr, "melvane: --search takes an artist and a song\n");
        return 2;
    }

    const melvane::ProgramFolder folder = melvane::locateProgramFolder(parser.value(homeOption));
    if (folder.path().isEmpty()) {
        std::fprintf(stderr, "melvane: cannot create the program's folder %s\n",
                     qPrintable(QDir::toNativeSeparators(parser.value(homeOption))));
        return 2;
    }
    const melvane::DeploymentConfig config = melvane::loadDeploymentConfig(folder);

    if (searching) {
        const QStringList names = parser.positionalArguments();
        return melvane::runConsoleSearch(folder, config, names[0], names[1],
                                         parser.isSet(jsonOption));
    }
    return runWindows(folder, config);
}
