#include "framework/program/module_loader.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace fw {

namespace {

constexpr int NoModule = 2;  // also: no screen at all

// A module resolves its own and its toolkit's symbols first, rather than searching the program's
// objects for each of the toolkit's many lookups; the runtime it calls is still the program's,
// which exports just what the modules import. The sanitizers' runtimes refuse such a module.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int ModuleScope = RTLD_LOCAL;
#else
constexpr int ModuleScope = RTLD_LOCAL | RTLD_DEEPBIND;
#endif

// The folder of the program's executable, with its trailing slash, or "" after `why` says why.
std::string ProgramFolder(std::string& why) {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self);
    if (n <= 0 || n == static_cast<ssize_t>(sizeof self)) {
        why = n < 0 ? std::strerror(errno) : "the program's path is too long";
        return "";
    }
    const std::string path(self, static_cast<std::size_t>(n));
    return path.substr(0, path.find_last_of('/') + 1);
}

// The named entry of a module, or null after one line on stderr that says why.
void* Entry(const char* program, const char* file, const char* symbol) {
    std::string why;
    void* entry = ModuleEntry(file, symbol, why);
    if (entry == nullptr) std::fprintf(stderr, "%s: cannot load %s (%s)\n", program, file, why.c_str());
    return entry;
}

int CallProgram(void* program) { return (*static_cast<const std::function<int()>*>(program))(); }

}  // namespace

void* ModuleEntry(const char* file, const char* symbol, std::string& why) {
    std::vector<std::string> places;
    if (const std::string folder = ProgramFolder(why); !folder.empty()) {
        const std::string prefix = folder.substr(0, folder.find_last_of('/', folder.size() - 2) + 1);
        places.push_back(prefix + BRW_MODULE_DIR "/");
    }
    if (*PackageModuleFolder) places.push_back(std::string(PackageModuleFolder) + "/");
    for (const std::string& place : places) {
        const std::string path = place + file;
        void* module = dlopen(path.c_str(), RTLD_LAZY | ModuleScope);
        if (void* entry = module ? dlsym(module, symbol) : nullptr) return entry;
        if (const char* e = dlerror(); e) why = why.empty() ? e : why + "; " + e;
    }
    return nullptr;
}

int RunWithScreenModule(ScreenKind screen, int argc, char** argv, const std::function<int()>& program) {
    const char* name = argc > 0 && argv[0] ? argv[0] : "brindleworth";
    if (screen == ScreenKind::None) {
        if (const char* slash = std::strrchr(name, '/')) name = slash + 1;
        std::fprintf(stderr,
                     "%s: no display to show the windows on (neither DISPLAY nor WAYLAND_DISPLAY is set) and no "
                     "terminal (standard input and output are not both one)\n",
                     name);
        return NoModule;
    }
    const bool qt = screen == ScreenKind::Qt;
    using Run = int (*)(int, char**, int (*)(void*), void*);
    auto run = reinterpret_cast<Run>(Entry(name, qt ? "libbrw_qt_screen.so" : "libbrw_terminal_screen.so",
                                           qt ? "brw_RunWithQtScreen" : "brw_RunWithTerminalScreen"));
    return run ? run(argc, argv, CallProgram, const_cast<std::function<int()>*>(&program)) : NoModule;
}

}  // namespace fw
