/*
 * Sorts command line modes into those the executable runs itself and those left to the program
 * module, and runs the first kind. runWithoutModule reports a usage error at once with exit code
 * 2. Otherwise it starts watching standard output, prints the version, the help text or a search's
 * result, and passes the exit code through checkedExit, so a failed write turns it into 3. Only
 * help and search build a QCoreApplication, and only a search names it and locates the program
 * folder before searching.
 */
#include "consolemodes.h"

#include "app/programfiles.h"
#include "platform/standardoutput.h"

#include <QCoreApplication>

#include <cstdio>

namespace melvane {

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitOutputFailed = 3;

} // namespace

bool needsProgramModule(CommandLine::Mode mode)
{
    // Every mode is listed; those that reach the break need the program module.
    switch (mode) {
    case CommandLine::Mode::UsageError:
    case CommandLine::Mode::Version:
    case CommandLine::Mode::Help:
    case CommandLine::Mode::Search:
        return false;
    case CommandLine::Mode::Windows:
    case CommandLine::Mode::SearchPlaying:
    case CommandLine::Mode::NowPlaying:
    case CommandLine::Mode::Library:
    case CommandLine::Mode::Publish:
    case CommandLine::Mode::Follow:
        break;
    }
    return true;
}

QStringList argumentList(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Melvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MELVANE_VERSION));
}

ConsoleOutput consoleOutputOf(const CommandLine &line)
{
    // --lrc wins over --json: with both given, an LRC file is printed.
    return line.lrc ? ConsoleOutput::Lrc : line.json ? ConsoleOutput::Json : ConsoleOutput::Text;
}

int checkedExit(int code)
{
    // Must run after all printing is done; a failure in any earlier write turns even exit code 0
    // into 3.
    const standardoutput::Check output = standardoutput::finish();
    if (!output.failed)
        return code;
    if (output.reason.isEmpty())
        std::fputs("melvane: write error\n", stderr);
    else
        std::fprintf(stderr, "melvane: write error: %s\n", qPrintable(output.reason));
    return kExitOutputFailed;
}

int runWithoutModule(const CommandLine &line, int argc, char **argv)
{
    if (line.mode == CommandLine::Mode::UsageError) {
        std::fprintf(stderr, "melvane: %s\nTry 'melvane --help'.\n", qPrintable(line.error));
        return kExitUsage;
    }
    standardoutput::watch();
    int code = 0;
    if (line.mode == CommandLine::Mode::Version) {
        std::printf("Melvane %s (Qt %s)\n", MELVANE_VERSION, qVersion());
    } else if (line.mode == CommandLine::Mode::Help) {
        QCoreApplication app(argc, argv);
        std::fputs(qPrintable(CommandLine::helpText()), stdout);
    } else {
        QCoreApplication app(argc, argv);
        nameApplication();
        const ProgramFolder folder = locateProgramFolder(line.home);
        // No program folder located: exit code 2, and no search is started.
        code = folder.isEmpty() ? kExitUsage
                                : runConsoleSearch(folder, loadDeploymentConfig(folder),
                                                   line.artist, line.song, consoleOutputOf(line));
    }
    return checkedExit(code);
}

} // namespace melvane
