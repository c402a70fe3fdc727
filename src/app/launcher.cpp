#include "app/consolemodes.h"
#include "app/programmodule.h"

// The command line's search starts without loading Qt's widgets or D-Bus: more than half of its
// start-up was the dynamic loader resolving libraries it never used. The windows and the other
// modes are in the program module, loaded only for them.
int main(int argc, char **argv)
{
    const melvane::CommandLine line =
        melvane::CommandLine::parse(melvane::argumentList(argc, argv));
    if (!melvane::needsProgramModule(line.mode))
        return melvane::runWithoutModule(line, argc, argv);
    return melvane::runProgramModule(argc, argv);
}
