// Window placement: a procedure window's position, size and state, saved when it closes and
// applied when it next opens.
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "framework/settings/settings_store.h"
#include "framework/util/locks.h"

namespace fw {

namespace {

bool PropIsSet(rt::Window* window, int prop) { return rt::TextToNumber(rt::GetPropS(window, prop)) != 0; }

int32_t PropInteger(rt::Window* window, int prop) {
    int64_t v = rt::TextToInteger(rt::GetPropS(window, prop));
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void SetProp(rt::Window* window, int prop, int32_t value) { rt::SetPropS(window, prop, std::to_string(value)); }

// The entries of the coordinates, in the order they are written and read.
struct Coordinate {
    int32_t WindowPlacement::*field;
    const char* entry;
};
constexpr Coordinate Coordinates[] = {
    {&WindowPlacement::X, "XPos"},
    {&WindowPlacement::Y, "YPos"},
    {&WindowPlacement::W, "Width"},
    {&WindowPlacement::H, "Height"},
};

const std::string MaximizeEntry = "Maximize", MinimizeEntry = "Minimize";

// Every entry of a placement, as ReadPlacement reads them.
std::vector<std::string> PlacementEntries() {
    std::vector<std::string> entries{MaximizeEntry, MinimizeEntry};
    for (const Coordinate& c : Coordinates) entries.emplace_back(c.entry);
    return entries;
}

const char* YesNo(uint8_t flag) { return flag != 0 ? "Yes" : "No"; }

}  // namespace

void SettingsStore::SaveWindowPlacement(const std::string& procedure, rt::Window* window) {
    // A window the user never saw (the terminal was too small for it) has no placement of the
    // user's: the file keeps the one it holds.
    if (window && !window->drawn) return;
    WindowPlacement p;
    p.MAXIMIZED = PropIsSet(window, rt::PropMaximized) ? 1 : 0;
    p.MINIMIZED = PropIsSet(window, rt::PropMinimized) ? 1 : 0;
    p.X = p.Y = p.W = p.H = UnsetPlacement;
    if (!p.MINIMIZED && !p.MAXIMIZED) {
        p.X = PropInteger(window, rt::PropXPos);
        p.Y = PropInteger(window, rt::PropYPos);
        if (PropIsSet(window, rt::PropResizable)) {
            p.W = PropInteger(window, rt::PropWidth);
            p.H = PropInteger(window, rt::PropHeight);
        }
    }
    WritePlacement(procedure, p);
}

// The six entries reach an INI file as one transaction: it holds the whole new placement or the
// whole old one.
void SettingsStore::WritePlacement(const std::string& section, const WindowPlacement& p) {
    LockScope scope(CRITSECT);
    BeginGroup();
    WriteValue(section, MaximizeEntry, YesNo(p.MAXIMIZED));
    WriteValue(section, MinimizeEntry, YesNo(p.MINIMIZED));
    for (const Coordinate& c : Coordinates) {
        if (p.*c.field == UnsetPlacement) {
            EraseEntry(section, c.entry);
        } else {
            WriteValue(section, c.entry, std::to_string(p.*c.field));
        }
    }
    EndGroup();
}

// The six entries come from one state of an INI file, read once: a save by another program
// between two of them cannot mix its placement with the old one.
void SettingsStore::ReadPlacement(const std::string& section, WindowPlacement& p) {
    LockScope scope(CRITSECT);
    BeginRead(section, PlacementEntries());
    std::string t = ReadValue(section, MaximizeEntry);
    if (t == "No" || t == "Yes") {
        p.MAXIMIZED = t == "Yes" ? 1 : 0;
        p.MINIMIZED = 0;
        ReadInto(section, MinimizeEntry, p.MINIMIZED);
        p.X = p.Y = p.W = p.H = UnsetPlacement;
        for (const Coordinate& c : Coordinates) ReadInto(section, c.entry, p.*c.field);
        p.GOT = 1;
    } else {
        p.GOT = 0;
    }
    EndRead();
}

void SettingsStore::RestoreWindowPlacement(const std::string& procedure, rt::Window* window) {
    WindowPlacement p;
    ReadPlacement(procedure, p);
    if (p.GOT == 0) return;
    bool m = PropIsSet(window, rt::PropMaximized);
    if (p.MAXIMIZED == 0 && m) SetProp(window, rt::PropMaximized, 0);
    SetProp(window, rt::PropXPos, p.X);
    SetProp(window, rt::PropYPos, p.Y);
    if (PropIsSet(window, rt::PropResizable)) {
        if (p.W != UnsetPlacement) SetProp(window, rt::PropWidth, p.W);
        if (p.H != UnsetPlacement) SetProp(window, rt::PropHeight, p.H);
    }
    if (p.MAXIMIZED == 1 && !m) SetProp(window, rt::PropMaximized, 1);
    SetProp(window, rt::PropMinimized, p.MINIMIZED);
}

}  // namespace fw
