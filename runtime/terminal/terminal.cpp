#include "runtime/terminal/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <signal.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "runtime/process.h"
#include "runtime/stack.h"
#include "runtime/terminal/glyphs.h"

namespace rt::terminal {
namespace {

SCREEN* current = nullptr;
// The mouse as the screen reads it: presses, releases and drags of the first button (1002), in
// the SGR form (1006), which has no limit on the column.
constexpr const char* MouseOn = "\033[?1002h\033[?1006h";
constexpr const char* MouseOff = "\033[?1006l\033[?1002l";
bool mouseOn = false;
constexpr int EscapeDelay = 25;            // ms between Escape and a letter for Alt+letter
constexpr int LongestEscapeDelay = 10000;  // ms; ESCDELAY beyond it is taken as a mistake

// The wait after Escape: ESCDELAY where it is a number of milliseconds, as curses programs take
// it, else ours.
int EscapeDelayToUse() {
    const char* text = std::getenv("ESCDELAY");
    if (!text || !*text) return EscapeDelay;
    char* end = nullptr;
    errno = 0;
    const long ms = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || ms < 0 || ms > LongestEscapeDelay) return EscapeDelay;
    return static_cast<int>(ms);
}

// Windows need the cursor put anywhere: a terminal without cursor addressing (dumb, a printer)
// would get them as one line of text. Asked of the description curses read for its screen.
bool AddressesTheCursor() {
    const char* cup = tigetstr(const_cast<char*>("cup"));
    return cup && cup != reinterpret_cast<const char*>(-1);
}

// What a crash gives back of the terminal, prepared while it is taken, as a signal handler may
// only write and set: the settings the shell had, and the terminal's own strings that undo what
// the screen turned on (the alternate screen, the hidden cursor, attributes, keypad, mouse).
struct CrashRestore {
    int fd = -1;
    termios shell{};
    bool haveShell = false;
    char reset[512] = {};
    std::size_t length = 0;
};
CrashRestore crash;

// Drops a screen the windows will not use without a byte of it reaching the terminal: curses
// holds the terminal's start strings (the alternate screen among them) from `newterm` and sends
// them when the screen is deleted, so they go to /dev/null instead; the shell's settings, which
// `newterm` changed, come back.
void Refuse(SCREEN* screen) {
    const int saved = dup(crash.fd);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const bool aside = saved >= 0 && nowhere >= 0 && dup2(nowhere, crash.fd) >= 0;
    delscreen(screen);
    if (aside) dup2(saved, crash.fd);
    if (saved >= 0) close(saved);
    if (nowhere >= 0) close(nowhere);
    if (crash.haveShell) tcsetattr(crash.fd, TCSANOW, &crash.shell);
}

// The crashes, and Ctrl+\ (SIGQUIT), whose usual course is a core dump.
constexpr int FatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};
struct sigaction previous[NSIG];
// A stack overflow leaves no room on the stack for the handler: it runs on a stack of its own.
alignas(16) char crashStack[64 * 1024];

// A capability terminfo gives as a string: neither absent nor of another type, and not empty.
bool Usable(const char* text) { return text && text != reinterpret_cast<const char*>(-1) && *text; }

void Append(const char* text) {
    if (!Usable(text)) return;
    const std::size_t n = std::strlen(text);
    if (crash.length + n > sizeof crash.reset) return;
    std::memcpy(crash.reset + crash.length, text, n);
    crash.length += n;
}

// A terminal without an alternate screen (linux, vt100) would keep the windows on its one screen
// once given back: its clear, so that the shell starts at its top; null for one that has it.
const char* ClearForOneScreen() {
    return Usable(tigetstr(const_cast<char*>("smcup"))) ? nullptr : tigetstr(const_cast<char*>("clear"));
}

// Straight to the terminal the screen draws on, ahead of what curses still holds to draw.
void WriteOut(const char* text) {
    if (Usable(text)) (void)!write(crash.fd, text, std::strlen(text));
}

void PrepareCrashRestore() {
    crash.length = 0;
    for (const char* name : {"rmcup", "cnorm", "sgr0", "rmkx"}) Append(tigetstr(const_cast<char*>(name)));
    if (mouseOn) Append(MouseOff);
    Append(ClearForOneScreen());
}

// Gives the terminal back, then lets the signal do what it did before: the program still ends
// (or a sanitizer reports) as without the terminal screen.
void OnFatalSignal(int sig) {
    if (crash.length > 0) (void)!write(crash.fd, crash.reset, crash.length);
    if (crash.haveShell) tcsetattr(crash.fd, TCSANOW, &crash.shell);
    sigaction(sig, &previous[sig], nullptr);
    raise(sig);
}

// A stop (Ctrl+Z) is curses' to handle: it gives the terminal back, stops, and on continuing takes
// it again and redraws. The mouse modes, which curses does not know, go off and come back around it.
struct sigaction cursesStop {};

void OnStop(int sig) {
    const int saved = errno;
    const bool mouse = mouseOn;
    if (mouse) WriteOut(MouseOff);
    if (cursesStop.sa_flags & SA_SIGINFO) {
        cursesStop.sa_sigaction(sig, nullptr, nullptr);
    } else {
        cursesStop.sa_handler(sig);
    }
    if (mouse) WriteOut(MouseOn);
    errno = saved;
}

void WrapCursesStop() {
    struct sigaction now {};
    if (sigaction(SIGTSTP, nullptr, &now) != 0) return;
    const bool handled = (now.sa_flags & SA_SIGINFO) ? now.sa_sigaction != nullptr
                                                     : now.sa_handler != SIG_DFL && now.sa_handler != SIG_IGN;
    if (!handled || now.sa_handler == OnStop) return;
    cursesStop = now;
    struct sigaction action = now;
    action.sa_flags &= ~SA_SIGINFO;
    action.sa_handler = OnStop;
    sigaction(SIGTSTP, &action, nullptr);
}

void InstallCrashRestore() {
    stack_t set{};
    // One already set up (a sanitizer's) serves as well.
    if (sigaltstack(nullptr, &set) == 0 && (set.ss_flags & SS_DISABLE)) {
        stack_t own{};
        own.ss_sp = crashStack;
        own.ss_size = sizeof crashStack;
        sigaltstack(&own, nullptr);
    }
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK;
    for (int sig : FatalSignals) {
        sigaction(sig, nullptr, &previous[sig]);
        if (previous[sig].sa_handler == SIG_IGN) continue;  // ignored when started (a background job)
        sigaction(sig, &action, nullptr);
    }
}

}  // namespace

Terminal::Terminal(std::FILE* in, std::FILE* out, const char* type) : inputFd_(fileno(in)) {
    crash.fd = fileno(out);
    crash.haveShell = tcgetattr(crash.fd, &crash.shell) == 0;
    // The one read of the terminal's description: curses' own, for its screen.
    SCREEN* screen = newterm(type, out, in);
    if (!screen) return;
    set_term(screen);
    if (!AddressesTheCursor()) {
        Refuse(screen);
        return;
    }
    current = screen;
    open_ = true;
    HoldStackReports();
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(Restore);
        SetHaltHook(Restore);
        InstallCrashRestore();
    }
    cbreak();  // Ctrl+C stays SIGINT: the program is asked to end as from the close boxes
    // Ctrl+Q (and Ctrl+S) reach the windows rather than resume (pause) the output; the shell's
    // own settings come back with the terminal.
    if (termios mode{}; tcgetattr(inputFd_, &mode) == 0) {
        mode.c_iflag &= ~static_cast<tcflag_t>(IXON);
        if (tcsetattr(inputFd_, TCSANOW, &mode) == 0) def_prog_mode();
    }
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(EscapeDelayToUse());
    StartColours();
    // Where the terminal's description knows a mouse; the reports are read as keys are.
    if (const char* mouse = tigetstr(const_cast<char*>("kmous")); mouse && mouse != reinterpret_cast<char*>(-1)) {
        WriteOut(MouseOn);
        mouseOn = true;
    }
    WrapCursesStop();
    PrepareCrashRestore();
}

Terminal::~Terminal() {
    Restore();
    if (current) delscreen(current);
    current = nullptr;
}

void Terminal::Restore() {
    if (current && !isendwin()) {
        if (mouseOn) WriteOut(MouseOff);
        mouseOn = false;
        curs_set(1);
        endwin();
        WriteOut(ClearForOneScreen());
    }
    crash.length = 0;  // given back: a later crash has nothing to undo
    crash.haveShell = false;
    ReleaseStackReports();
}

}  // namespace rt::terminal
