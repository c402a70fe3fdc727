#include "programmodule.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace melvane {

namespace {

constexpr int kExitCannotLoad = 3;
constexpr auto kModuleFile = "melvane-program.so";

// The folder of the executable itself, symbolic links resolved: the module is found from where
// the program really is, never from the working folder or the library path.
std::string executableFolder()
{
    char *path = ::realpath("/proc/self/exe", nullptr);
    if (!path)
        return {};
    std::string folder(path);
    std::free(path);
    return folder.substr(0, folder.rfind('/'));
}

std::string modulePath()
{
    const std::string folder = executableFolder();
    const std::string beside = folder + '/' + kModuleFile;
    if (::access(beside.c_str(), F_OK) == 0)
        return beside;
    return folder + '/' + MELVANE_MODULE_FROM_BIN + '/' + kModuleFile;
}

} // namespace

int runProgramModule(int argc, char **argv)
{
    const std::string path = modulePath();
    void *module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "melvane: the program is incomplete: %s\n", ::dlerror());
        return kExitCannotLoad;
    }
    using Entry = int (*)(int, char **);
    const auto entry = reinterpret_cast<Entry>(::dlsym(module, kProgramModuleEntry));
    if (!entry) {
        std::fprintf(stderr, "melvane: the program is incomplete: %s has no %s\n", path.c_str(),
                     kProgramModuleEntry);
        return kExitCannotLoad;
    }
    // The module stays loaded until the process ends: its objects' destructors run at exit.
    return entry(argc, argv);
}

} // namespace melvane
