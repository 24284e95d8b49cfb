#include "framework/util/user_files.h"

#include <cstdlib>
#include <filesystem>

namespace fw {

std::string UserFilePath(const char* variable, const char* fallback, const std::string& name) {
    const char* value = std::getenv(variable);
    std::filesystem::path base;
    if (value != nullptr && value[0] == '/') {
        base = value;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home != nullptr ? home : ".") / fallback;
    }
    return (base / "brindleworth" / name).string();
}

std::string StateFilePath(const std::string& name) { return UserFilePath("XDG_STATE_HOME", ".local/state", name); }

}  // namespace fw
