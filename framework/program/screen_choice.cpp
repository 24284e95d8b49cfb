/*
 * Settles the screen in a fixed order: a forcing argument, a probe of the environment and the
 * display's socket, the terminal test, and last a display that is merely named. The forcing option
 * is cut out of argv in place, so code reading the arguments afterwards does not see it.
 */
#include "framework/program/screen_choice.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

namespace fw {
namespace {

// A variable set to nothing counts as unset.
const char* Set(const char* variable) {
    const char* v = std::getenv(variable);
    return v && *v ? v : nullptr;
}

bool ConnectsTo(const std::string& path, bool abstract) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name begins with a zero byte, which the zeroed address already holds, so the
    // path is copied in after it.
    const std::size_t offset = abstract ? 1 : 0;
    if (path.size() + offset >= sizeof(address.sun_path)) {
        close(fd);
        return false;
    }
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    // The length must be exact: in an abstract name trailing zeros count, and would make it
    // another name.
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0;
    close(fd);
    return connected;
}

// A cheap look for a display, before Qt tries one (it ends the process when it cannot): a local
// X server's socket that accepts, a Wayland socket, or a platform the user named for Qt. A
// remote X display (host:n) is taken to open.
bool DisplayOpens() {
    if (Set("QT_QPA_PLATFORM")) return true;
    if (const char* wayland = Set("WAYLAND_DISPLAY")) {
        std::string path = wayland[0] == '/'
                               ? wayland
                               : std::string(Set("XDG_RUNTIME_DIR") ? Set("XDG_RUNTIME_DIR") : "") + "/" + wayland;
        struct stat s {};
        if (stat(path.c_str(), &s) == 0 && S_ISSOCK(s.st_mode)) return true;
    }
    const char* display = Set("DISPLAY");
    if (!display) return false;
    std::string d = display;
    const std::size_t colon = d.rfind(':');
    if (colon == std::string::npos) return false;
    const std::string host = d.substr(0, colon);
    if (!host.empty() && host != "unix" && host[0] != '/') return true;
    // For ":0.1" the colon is at 0 and the dot at 2, which gives "0"; with no dot the count is
    // huge and substr stops at the end.
    const std::string number = d.substr(colon + 1, d.find('.', colon) - colon - 1);
    const std::string socketPath = "/tmp/.X11-unix/X" + number;
    return ConnectsTo(socketPath, true) || ConnectsTo(socketPath, false);
}

// Qt's own -platform and -display options (one dash or two) name a display too.
bool NamesDisplay(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        for (const char* option : {"-platform", "--platform", "-display", "--display"}) {
            if (a == option || a.rfind(std::string(option) + "=", 0) == 0) return true;
        }
    }
    return false;
}

}  // namespace

ScreenKind ChooseScreen(int& argc, char** argv) {
    int forced = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool joined = a == "--screen=qt" || a == "--screen=terminal";
        const std::string next = i + 1 < argc ? argv[i + 1] : "";
        const bool apart = a == "--screen" && (next == "qt" || next == "terminal");
        if (!joined && !apart) continue;
        forced = (joined ? a.substr(9) : next) == "terminal" ? 1 : 0;
        const int taken = joined ? 1 : 2;
        // The null that ends argv moves down too: with argc 4 and two taken at 1, argv[3] and
        // argv[4] go to 1 and 2.
        for (int j = i; j + taken <= argc; ++j) argv[j] = argv[j + taken];
        argc -= taken;
        // The next argument now stands at this index, so it is looked at again; of repeated
        // options all are removed and the last one wins.
        --i;
    }
    if (forced >= 0) return forced ? ScreenKind::Terminal : ScreenKind::Qt;
    if (DisplayOpens()) return ScreenKind::Qt;
    if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return ScreenKind::Terminal;
    // No display answered and input or output is not a terminal, so a name alone is enough for Qt.
    return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || NamesDisplay(argc, argv) ? ScreenKind::Qt : ScreenKind::None;
}

}  // namespace fw
