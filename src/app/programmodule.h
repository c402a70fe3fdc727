#pragma once

namespace melvane {

// The name the program module gives its entry point: int (int argc, char **argv), the whole
// command line as main() received it.
inline constexpr auto kProgramModuleEntry = "melvane_program_main";

// Loads the program module, beside the executable in a build or in the installed program's
// private library folder, and hands it the command line. Returns its exit code, or 3 (said on
// standard error) when it cannot be loaded.
int runProgramModule(int argc, char **argv);

} // namespace melvane
