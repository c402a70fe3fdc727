#include "app/programshell.h"
#include "app/startup.h"
#include "platform/autostart.h"
#include "platform/instancelock.h"
#include "platform/xcbwindowtitles.h"
#include "search/searchengine.h"
#include "search/sourcetable.h"
#include "ui/desktopshell.h"
#include "ui/dialogprompts.h"
#include "ui/lyricswindow.h"
#include "ui/searchwindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Melvane"));
    QApplication::setOrganizationName(QStringLiteral("Melvane"));
    QApplication::setApplicationVersion(QStringLiteral(MELVANE_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Melvane finds the lyrics of a song."));
    const QCommandLineOption homeOption(
        QStringLiteral("home"),
        QStringLiteral("Keep settings, cache files and melvane.conf in <dir>."),
        QStringLiteral("dir"));
    parser.addOption(homeOption);
    parser.process(app);

    // A second copy of the program leaves the first alone and ends without a word.
    melvane::InstanceLock instance(QCoreApplication::applicationFilePath());
    if (!instance.tryLock())
        return 0;

    const melvane::ProgramFolder folder = melvane::locateProgramFolder(parser.value(homeOption));
    if (folder.path().isEmpty()) {
        std::fprintf(stderr, "melvane: cannot create the program's folder %s\n",
                     qPrintable(QDir::toNativeSeparators(parser.value(homeOption))));
        return 2;
    }

    const melvane::DeploymentConfig config = melvane::loadDeploymentConfig(folder);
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
