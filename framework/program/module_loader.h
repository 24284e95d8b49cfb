// The screens that bring a toolkit (Qt, curses), each in a module loaded only when its screen is
// chosen, so that a start in a terminal maps no Qt library and a start on the desktop no curses.
// A module lies in the module folder relative to the program's bin folder (the prefix the program
// is installed in, or the build tree, laid out alike), else in the module folder of the package
// the program was built against.
#pragma once

#include <functional>
#include <string>

#include "framework/program/screen_choice.h"

namespace fw {

// The module folder of the package the program was built against, "" for none (a program of the
// framework's own tree); defined by the program's brindleworth_program(), else "".
extern const char* const PackageModuleFolder;

// As rt::qt::RunWithQtScreen or rt::terminal::RunWithTerminalScreen, loaded from the screen's
// module; where the module cannot be loaded it says so in one line and returns 2.
// The named entry of the module file, or null after `why` says why it cannot be loaded.
void* ModuleEntry(const char* file, const char* symbol, std::string& why);

int RunWithScreenModule(ScreenKind screen, int argc, char** argv, const std::function<int()>& program);

}  // namespace fw
