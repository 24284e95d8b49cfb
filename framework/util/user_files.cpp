#include "framework/util/user_files.h"

#include <cstdlib>
#include <filesystem>

namespace fw {

namespace {
std::string programFolder = "brindleworth";
}  // namespace

void SetProgramFolder(const std::string& folder) { programFolder = folder; }
const std::string& ProgramFolder() { return programFolder; }

std::string UserFilePath(const char* variable, const char* fallback, const std::string& name) {
    return UserFilePath(variable, fallback, programFolder, name);
}

std::string UserFilePath(const char* variable, const char* fallback, const std::string& folder,
                         const std::string& name) {
    const char* value = std::getenv(variable);
    std::filesystem::path base;
    if (value != nullptr && value[0] == '/') {
        base = value;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home != nullptr ? home : ".") / fallback;
    }
    return (base / folder / name).string();
}

std::string StateFilePath(const std::string& name) { return UserFilePath("XDG_STATE_HOME", ".local/state", name); }
std::string ConfigFilePath(const std::string& name) { return UserFilePath("XDG_CONFIG_HOME", ".config", name); }

}  // namespace fw
