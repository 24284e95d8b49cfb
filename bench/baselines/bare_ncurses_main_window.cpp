// The terminal start-up baseline: a bare ncurses program, built on its own and linked with ncurses
// only, that opens the terminal as the program's terminal screen does and draws the program's main
// window with the same cells and attributes (the shadow it casts, the frame with its title and
// close box, the prompt's lines, the option group with four radios, the first in focus, two
// buttons), the terminal's cursor left at the focused radio. It places the window in the middle of
// the terminal; the program rounds its own placement from the window's units, a column and two
// rows further, which sends the terminal the same cells elsewhere. It then waits for input until
// it is ended, as the program does.
#include <curses.h>
#include <poll.h>
#include <unistd.h>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <string>

namespace {

enum Pair : short { PairWindow = 1, PairRefusal, PairTitle, PairShadow };
constexpr int Width = 67, Height = 21;  // the main window, in cells
constexpr int EscapeDelay = 25;         // ms, as the program sets it

const char* const Horizontal = "\u2500";

// Text at a cell in a colour pair with attributes; the window's colours are the default.
void Put(int y, int x, const std::string& text, attr_t attributes = A_NORMAL, short pair = PairWindow) {
    attr_set(attributes, pair, nullptr);
    mvaddstr(y, x, text.c_str());
}

std::string Across(int cells) {
    std::string line;
    for (int i = 0; i < cells; ++i) line += Horizontal;
    return line;
}

// A box of w×h cells in line drawing, bold for a window's frame; its title on the top edge.
void Box(int y, int x, int w, int h, attr_t attributes) {
    Put(y, x, "\u250c" + Across(w - 2) + "\u2510", attributes);
    for (int r = 1; r < h - 1; ++r) {
        Put(y + r, x, "\u2502", attributes);
        Put(y + r, x + w - 1, "\u2502", attributes);
    }
    Put(y + h - 1, x, "\u2514" + Across(w - 2) + "\u2518", attributes);
}

// A button: its mnemonic letter bold and underlined.
void Button(int y, int x, const std::string& caption) {
    Put(y, x, "[ ");
    Put(y, x + 2, caption.substr(0, 1), A_BOLD | A_UNDERLINE);
    Put(y, x + 3, caption.substr(1) + " ]");
}

void DrawMainWindow() {
    const int x = (COLS - Width) / 2, y = (LINES - Height) / 2;
    // The shadow: two columns to the right and a row below, blank in black.
    for (int r = 1; r <= Height; ++r) Put(y + r, x + Width, "  ", A_NORMAL, PairShadow);
    Put(y + Height, x + 2, std::string(Width, ' '), A_NORMAL, PairShadow);
    for (int r = 0; r < Height; ++r) Put(y + r, x, std::string(Width, ' '));
    Box(y, x, Width, Height, A_BOLD);
    Put(y, x + 2, " Caption ", A_BOLD, PairTitle);
    Put(y, x + Width - 4, "[x]", A_BOLD);
    Put(y + 2, x + 6, "The next window contains a sheet with four");
    Put(y + 3, x + 6, "tabs.");
    Put(y + 5, x + 6, "Normally, you would pick up \"Method\" from a");
    Put(y + 6, x + 6, "config file.");
    Box(y + 8, x + 21, 12, 7, A_NORMAL);
    Put(y + 8, x + 23, " Method: ", A_BOLD);
    const int radioRows[] = {9, 10, 12, 13};
    for (int i = 0; i < 4; ++i) {
        // The first has the focus, marked over its label too.
        const attr_t mark = i == 0 ? A_REVERSE : A_NORMAL;
        Put(y + radioRows[i], x + 24, "( ) ", mark);
        Put(y + radioRows[i], x + 28, std::to_string(i + 1), mark);
    }
    Button(y + 16, x + 20, "Ok");
    Button(y + 16, x + 34, "Cancel");
    attr_set(A_NORMAL, 0, nullptr);
    move(y + radioRows[0], x + 24);
}

}  // namespace

int main() {
    std::setlocale(LC_ALL, "");
    SCREEN* screen = newterm(nullptr, stdout, stdin);
    if (!screen) return 1;
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(EscapeDelay);
    mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED, nullptr);
    mouseinterval(0);
    // The program's four colour pairs, set up at start as it does (and left out under NO_COLOR),
    // though the window uses three.
    const char* noColour = std::getenv("NO_COLOR");
    if (!(noColour && *noColour) && has_colors() && start_color() == OK) {
        use_default_colors();
        init_pair(PairWindow, COLOR_BLACK, COLOR_WHITE);
        init_pair(PairRefusal, COLOR_RED, -1);
        init_pair(PairTitle, COLOR_WHITE, COLOR_BLUE);
        init_pair(PairShadow, COLOR_BLACK, COLOR_BLACK);
    }
    erase();
    DrawMainWindow();
    curs_set(0);
    refresh();
    // Keys are read and dropped until the terminal goes away.
    for (pollfd input{STDIN_FILENO, POLLIN, 0};;) {
        if (poll(&input, 1, -1) < 0 && errno != EINTR) break;
        if (input.revents & (POLLHUP | POLLERR | POLLNVAL)) break;
        while (getch() != ERR) {
        }
    }
    endwin();
    delscreen(screen);
    return 0;
}
