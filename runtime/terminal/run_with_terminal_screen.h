// Runs a program on the terminal screen.
#pragma once

#include <functional>

namespace rt::terminal {

// Takes the terminal, installs the terminal screen and runs `program` on it; returns its result,
// with the terminal given back as it was. Where standard input and output are not both a
// terminal curses can drive, it prints one line on stderr and returns 2 without running it.
int RunWithTerminalScreen(int argc, char** argv, const std::function<int()>& program);

}  // namespace rt::terminal
