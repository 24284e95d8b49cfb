// Runs a program on the Qt screen.
#pragma once

#include <functional>

namespace rt::qt {

// Opens the display, installs the Qt screen and runs `program` on it; returns its result. Where
// no display can be opened it prints one line on stderr and returns 2 without running it.
int RunWithQtScreen(int argc, char** argv, const std::function<int()>& program);

}  // namespace rt::qt
