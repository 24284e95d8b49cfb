#include "app/module_loader.h"

#include <dlfcn.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace app {
namespace {

constexpr int NoModule = 2;

// The named entry of a module, or null after one line on stderr that says why.
void* Entry(const char* program, const char* file, const char* symbol) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", error);
    std::string why = error ? error.message() : std::string();
    if (!error) {
        for (const std::filesystem::path& folder :
             {self.parent_path(), self.parent_path().parent_path() / BRW_MODULE_DIR}) {
            const std::string path = (folder / file).string();
            void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
            if (void* entry = module ? dlsym(module, symbol) : nullptr) return entry;
            if (const char* e = dlerror(); why.empty() && e) why = e;
        }
    }
    std::fprintf(stderr, "%s: cannot load %s (%s)\n", program, file, why.c_str());
    return nullptr;
}

const char* ProgramName(int argc, char** argv) { return argc > 0 && argv[0] ? argv[0] : "brindleworth"; }

int CallProgram(void* program) { return (*static_cast<const std::function<int()>*>(program))(); }

}  // namespace

int RunWithQtScreenModule(int argc, char** argv, const std::function<int()>& program) {
    using Run = int (*)(int, char**, int (*)(void*), void*);
    auto run = reinterpret_cast<Run>(Entry(ProgramName(argc, argv), "libbrw_qt_screen.so", "brw_RunWithQtScreen"));
    return run ? run(argc, argv, CallProgram, const_cast<std::function<int()>*>(&program)) : NoModule;
}

int ReadCommandLineModule(int argc, char** argv) {
    using Read = int (*)(int, char**);
    auto read = reinterpret_cast<Read>(Entry(ProgramName(argc, argv), "libbrw_command_line.so", "brw_ReadCommandLine"));
    return read ? read(argc, argv) : NoModule;
}

}  // namespace app
