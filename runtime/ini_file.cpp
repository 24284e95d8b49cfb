// The settings files by name: the program's default file and the registry's, under the user's
// configuration folder, and the names of sections and entries the INI form can carry.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/ini_cache_p.h"
#include "runtime/ini_document.h"
#include "runtime/settings.h"

namespace rt {

namespace {

std::string ConfigHome() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return xdg;  // a relative value is ignored, as the XDG rules say
    const char* home = std::getenv("HOME");
    if (home && home[0]) return std::string(home) + "/.config";
    struct passwd pw;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && pw.pw_dir)
        return std::string(pw.pw_dir) + "/.config";
    return ".config";
}

}  // namespace

namespace ini {

std::string Directory(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string Resolve(const std::string& fileName) { return fileName.empty() ? DefaultIniFile() : fileName; }

}  // namespace ini

std::string DefaultIniFile() { return ConfigHome() + "/brindleworth/brindleworth.ini"; }

std::string RegistryFile() { return ConfigHome() + "/brindleworth/registry.ini"; }

bool IniNameIsValid(const std::string& name, bool isSection) {
    std::string_view t = ini::Trim(name);
    if (t.empty() || (!isSection && (t.front() == ';' || t.front() == '#' || t.front() == '['))) return false;
    // One pass over the name, as every read checks both of its names.
    const char refused = isSection ? ']' : '=';
    for (char c : t) {
        if (c == '\r' || c == '\n' || c == '\0' || c == refused) return false;
    }
    return true;
}

}  // namespace rt
