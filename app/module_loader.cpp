#include "app/module_loader.h"

#include <dlfcn.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace app {
namespace {

constexpr int NoModule = 2;

// A module resolves its own and its toolkit's symbols first, rather than searching the program's
// objects for each of the toolkit's many lookups; the runtime it calls is still the program's,
// which exports just what the modules import. The sanitizers' runtimes refuse such a module.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int ModuleScope = RTLD_LOCAL;
#else
constexpr int ModuleScope = RTLD_LOCAL | RTLD_DEEPBIND;
#endif

// The named entry of a module, or null after one line on stderr that says why.
void* Entry(const char* program, const char* file, const char* symbol) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", error);
    std::string why = error ? error.message() : std::string();
    if (!error) {
        for (const std::filesystem::path& folder :
             {self.parent_path(), self.parent_path().parent_path() / BRW_MODULE_DIR}) {
            const std::string path = (folder / file).string();
            void* module = dlopen(path.c_str(), RTLD_LAZY | ModuleScope);
            if (void* entry = module ? dlsym(module, symbol) : nullptr) return entry;
            if (const char* e = dlerror(); why.empty() && e) why = e;
        }
    }
    std::fprintf(stderr, "%s: cannot load %s (%s)\n", program, file, why.c_str());
    return nullptr;
}

int CallProgram(void* program) { return (*static_cast<const std::function<int()>*>(program))(); }

}  // namespace

int RunWithScreenModule(ScreenKind screen, int argc, char** argv, const std::function<int()>& program) {
    const bool qt = screen == ScreenKind::Qt;
    using Run = int (*)(int, char**, int (*)(void*), void*);
    auto run = reinterpret_cast<Run>(Entry(argc > 0 && argv[0] ? argv[0] : "brindleworth",
                                           qt ? "libbrw_qt_screen.so" : "libbrw_terminal_screen.so",
                                           qt ? "brw_RunWithQtScreen" : "brw_RunWithTerminalScreen"));
    return run ? run(argc, argv, CallProgram, const_cast<std::function<int()>*>(&program)) : NoModule;
}

}  // namespace app
