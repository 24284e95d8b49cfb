// Preloaded into a program under test (LD_PRELOAD): statfs answers as the kernel does, except that
// for paths under $BRW_STATFS_OVERLAY_DIR the file system's type reads $BRW_STATFS_OVERLAY_TYPE.
// So a test shows the program a network file system that no machine of the test needs to mount.
#include <dlfcn.h>
#include <sys/statfs.h>

#include <cstdlib>
#include <cstring>

namespace {

template <class Statfs>
int Overlaid(const char* symbol, const char* path, Statfs* answer) {
    using Call = int (*)(const char*, Statfs*);
    static const Call real = reinterpret_cast<Call>(dlsym(RTLD_NEXT, symbol));
    const int result = real(path, answer);
    const char* dir = std::getenv("BRW_STATFS_OVERLAY_DIR");
    const char* type = std::getenv("BRW_STATFS_OVERLAY_TYPE");
    if (result == 0 && dir && type && *dir && std::strncmp(path, dir, std::strlen(dir)) == 0)
        answer->f_type = std::strtol(type, nullptr, 0);
    return result;
}

}  // namespace

extern "C" {
int statfs(const char* path, struct statfs* answer) { return Overlaid("statfs", path, answer); }
int statfs64(const char* path, struct statfs64* answer) { return Overlaid("statfs64", path, answer); }
}
