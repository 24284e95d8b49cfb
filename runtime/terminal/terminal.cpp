#include "runtime/terminal/terminal.h"

#include <curses.h>
#include <cstdlib>

#include "runtime/process.h"
#include "runtime/terminal/glyphs.h"

namespace rt::terminal {
namespace {

SCREEN* current = nullptr;
constexpr int EscapeDelay = 25;  // ms between Escape and a letter for Alt+letter

}  // namespace

Terminal::Terminal(std::FILE* in, std::FILE* out, const char* type) : inputFd_(fileno(in)) {
    current = newterm(type, out, in);
    if (!current) return;
    open_ = true;
    set_term(current);
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(Restore);
        SetHaltHook(Restore);
    }
    cbreak();  // Ctrl+C stays SIGINT: the program is asked to end as from the close boxes
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(EscapeDelay);
    mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED, nullptr);
    mouseinterval(0);
    StartColours();
}

Terminal::~Terminal() {
    Restore();
    if (current) delscreen(current);
    current = nullptr;
}

void Terminal::Restore() {
    if (current && !isendwin()) {
        curs_set(1);
        endwin();
    }
}

}  // namespace rt::terminal
