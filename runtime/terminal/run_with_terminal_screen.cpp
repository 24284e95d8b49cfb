/*
 * Checks that there is a terminal, takes it, and runs the program while the screen exists.
 */
#include "runtime/terminal/run_with_terminal_screen.h"

#include <unistd.h>
#include <clocale>
#include <cstdio>
#include <string>

#include "runtime/quit.h"
#include "runtime/terminal/terminal.h"
#include "runtime/terminal/terminal_screen.h"

namespace rt::terminal {
namespace {

constexpr int NoTerminal = 2;

}  // namespace

int RunWithTerminalScreen(int argc, char** argv, const std::function<int()>& program) {
    std::string name = argc > 0 && argv[0] ? argv[0] : "brindleworth";
    // Without a slash, npos + 1 wraps to 0 and the whole name is kept.
    name = name.substr(name.find_last_of('/') + 1);
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "%s: no terminal to show the windows in (standard input and output must both be one)\n",
                     name.c_str());
        return NoTerminal;
    }
    // Must come before the terminal opens, as the glyphs are chosen once from the locale.
    std::setlocale(LC_ALL, "");
    // Before curses starts, so that it leaves SIGINT and SIGTERM to the quit request.
    quit::InstallSignalHandlers();
    Terminal terminal(stdin, stdout);
    if (!terminal.Open()) {
        std::fprintf(stderr, "%s: cannot drive this terminal (TERM is unset, unknown, or without cursor addressing)\n",
                     name.c_str());
        return NoTerminal;
    }
    // Declared after `terminal`, so it is destroyed first, while the terminal is still open.
    TerminalScreen screen(terminal.InputFd(), name);
    return program();
}

}  // namespace rt::terminal
