// The screens that bring a toolkit (Qt, curses), each in a module loaded only when its screen is
// chosen, so that a start in a terminal maps no Qt library and a start on the desktop no curses.
// A module lies beside the executable (the build) or in the installed module folder.
#pragma once

#include <functional>

#include "framework/program/screen_choice.h"

namespace fw {

// As rt::qt::RunWithQtScreen or rt::terminal::RunWithTerminalScreen, loaded from the screen's
// module; where the module cannot be loaded it says so in one line and returns 2.
int RunWithScreenModule(ScreenKind screen, int argc, char** argv, const std::function<int()>& program);

}  // namespace fw
