// How a desktop knows the program: the names its launcher is matched by, and its window icon. The
// program sets them before it shows a window; the desktop's screen hands them to its toolkit.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace rt {

// One square of the window icon, ARGB pixels row by row.
struct WindowIconSize {
    int size;
    const uint32_t* pixels;
};

struct ProgramIdentity {
    std::string desktopId;    // its launcher, metainfo and icon are named by it; the Wayland app id
    std::string windowClass;  // the class of its windows' WM_CLASS, and its name to a screen reader
    std::span<const WindowIconSize> windowIcon;
};

void SetProgramIdentity(const ProgramIdentity& identity);
const ProgramIdentity& Identity();  // as set; empty names and no icon before

}  // namespace rt
