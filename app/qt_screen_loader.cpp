/*
 * Resolves the executable's own path, loads the module next to it and passes the program across as
 * a plain function with a context pointer.
 */
#include "app/qt_screen_loader.h"

#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <system_error>

namespace app {
namespace {

constexpr int NoScreen = 2;
constexpr const char* ModuleFile = "libbrw_qt_screen.so";
using Entry = int (*)(int, char**, int (*)(void*), void*);

int CallProgram(void* program) { return (*static_cast<const std::function<int()>*>(program))(); }

}  // namespace

int RunWithQtScreenModule(int argc, char** argv, const std::function<int()>& program) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", error);
    const std::string path = (self.parent_path() / ModuleFile).string();
    // Without the executable's path the name would hold no slash and dlopen would search the
    // library directories, so the load is skipped.
    void* module = error ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto entry = module ? reinterpret_cast<Entry>(dlsym(module, "brw_RunWithQtScreen")) : nullptr;
    if (!entry) {
        // This is null when dlopen was never tried; the path is printed instead.
        const char* why = dlerror();
        std::fprintf(stderr, "%s: cannot load the desktop screen (%s)\n", argc > 0 ? argv[0] : "brindleworth",
                     why ? why : path.c_str());
        return NoScreen;
    }
    return entry(argc, argv, CallProgram, const_cast<std::function<int()>*>(&program));
}

}  // namespace app
