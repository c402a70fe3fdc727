#pragma once

#include "app/commandline.h"
#include "app/consolesearch.h"

#include <QStringList>

namespace melvane {

// The modes the executable runs itself: a usage error, --version, --help and --search. They need
// Qt Core and Network only. Everything else (the windows, the music library, publishing, the
// player's song) lives in the program module, which brings the widgets and D-Bus with it.
bool needsProgramModule(CommandLine::Mode mode);

// The whole command line, the program's name first.
QStringList argumentList(int argc, char **argv);

// Runs a mode that needs no program module; returns the exit code.
int runWithoutModule(const CommandLine &line, int argc, char **argv);

// Names the application object as every mode does.
void nameApplication();

ConsoleOutput consoleOutputOf(const CommandLine &line);

// A command line mode's exit code, unless what it printed did not all get out: then 3, as for a
// search that failed, so that "melvane --search … > file" on a full disk is not taken for lyrics.
int checkedExit(int code);

} // namespace melvane
