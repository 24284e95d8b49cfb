// The terminal screen as a module the program loads only when it shows its windows in a
// terminal, so that a start on the desktop does not load curses. Its runtime symbols are the
// program's own.
#include "runtime/terminal/run_with_terminal_screen.h"

// Looked up by name when the module is loaded.
extern "C" int brw_RunWithTerminalScreen(int argc, char** argv, int (*program)(void*), void* context);

extern "C" int brw_RunWithTerminalScreen(int argc, char** argv, int (*program)(void*), void* context) {
    return rt::terminal::RunWithTerminalScreen(argc, argv, [&] { return program(context); });
}
