#include "runtime/terminal/terminal_screen.h"

#include <curses.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <utility>

#include "runtime/quit.h"
#include "runtime/terminal/message_box.h"
#include "runtime/terminal/painter.h"
#include "runtime/terminal/terminal_window.h"
#include "runtime/terminal/text_cells.h"

namespace rt::terminal {
namespace {

// A hung-up terminal reports itself readable too, with nothing to read: a hang-up or an error,
// whatever else is set, or readable with no byte waiting (a read would give 0) is its end.
bool InputGone(int fd, short revents) {
    if (revents & (POLLHUP | POLLERR | POLLNVAL)) return true;
    int waiting = 0;
    return (revents & POLLIN) && ioctl(fd, FIONREAD, &waiting) == 0 && waiting == 0;
}

}  // namespace

TerminalScreen::TerminalScreen(int inputFd, std::string program)
    : program_(std::move(program)), inputFd_(inputFd), wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    SetScreen(this);
}

TerminalScreen::~TerminalScreen() {
    if (&CurrentScreen() == this) SetScreen(nullptr);
    if (beneath_) delwin(beneath_);
    if (wakeFd_ >= 0) close(wakeFd_);
}

TerminalWindow* TerminalScreen::Active() const {
    Window* top = stack_.Top();
    return top ? windows_.Of(*top) : nullptr;
}

Cells TerminalScreen::Needed() const {
    Cells needed;
    for (Window* w : stack_.Windows()) {
        // A window larger than the usual terminal is fitted into one of that size (its controls
        // move in from the right), so it asks for no more.
        const Cells size = windows_.Of(*w)->Size();
        needed.w = std::max(needed.w, std::min(size.w, FittedColumns));
        needed.h = std::max(needed.h, std::min(size.h, FittedRows));
    }
    return needed;
}

bool TerminalScreen::TooSmall() const {
    const Cells needed = Needed();
    return COLS < needed.w || LINES < needed.h;
}

void TerminalScreen::Opened(Window& window) {
    stack_.Push(window);
    const Window* over = stack_.CentredOver(window);
    windows_.Add(window, std::make_unique<TerminalWindow>(window, over ? windows_.Of(*over) : nullptr, COLS, LINES));
    Unkeep();
}

void TerminalScreen::Closed(Window& window) {
    const std::unique_ptr<TerminalWindow> w = windows_.Take(window);
    if (!w) return;
    stack_.Remove(window);
    Unkeep();
}

void TerminalScreen::Changed(Window& window, int control) {
    TerminalWindow* w = windows_.Of(window);
    if (!w) return;
    w->Apply(control, LINES);
    if (w != Active()) Unkeep();
}

void TerminalScreen::DrawWindows() {
    if (TooSmall()) {
        erase();
        const Cells needed = Needed();
        // Wrapped to the terminal's width, so that the sizes read whole however narrow it is.
        const std::vector<std::string> lines = Wrapped("The terminal is too small: " + std::to_string(COLS) + "x" +
                                                           std::to_string(LINES) + ".\n" + program_ +
                                                           " needs at least " + std::to_string(needed.w) + "x" +
                                                           std::to_string(needed.h) + "; make the terminal larger.",
                                                       COLS);
        const Painter p(Cells{0, 0, COLS, LINES});
        const int top = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
        for (std::size_t i = 0; i < lines.size(); ++i) p.Text(0, top + static_cast<int>(i), lines[i], A_BOLD);
        curs_set(0);
        return;
    }
    TerminalWindow* active = Active();
    DrawBeneath(active);
    if (active) active->Draw(COLS, LINES, true);  // last: the text cursor stays in it
}

void TerminalScreen::DrawBeneath(TerminalWindow* active) {
    const auto& windows = stack_.Windows();
    const std::size_t shown = static_cast<std::size_t>(
        std::count_if(windows.begin(), windows.end(), [this](const Window* w) { return stack_.IsShown(*w); }));
    if (beneathKept_ && keptActive_ == active && keptShown_ == shown && keptColumns_ == COLS && keptRows_ == LINES) {
        overwrite(beneath_, stdscr);
        return;
    }
    erase();
    for (Window* w : stack_.Windows()) {
        if (stack_.IsShown(*w) && windows_.Of(*w) != active) windows_.Of(*w)->Draw(COLS, LINES, false);
    }
    // Nothing beneath: the blank screen costs less to make again than to copy.
    if (shown <= (active ? 1u : 0u)) return;
    if (beneath_ && (keptColumns_ != COLS || keptRows_ != LINES)) {
        delwin(beneath_);
        beneath_ = nullptr;
    }
    if (!beneath_) beneath_ = newwin(LINES, COLS, 0, 0);
    beneathKept_ = beneath_ && overwrite(stdscr, beneath_) != ERR;
    keptActive_ = active;
    keptShown_ = shown;
    keptColumns_ = COLS;
    keptRows_ = LINES;
}

void TerminalScreen::Redraw() {
    DrawWindows();
    refresh();
}

std::vector<std::string> TerminalScreen::FrameText() const {
    std::vector<std::string> rows;
    std::vector<cchar_t> cells(static_cast<std::size_t>(COLS) + 1);
    for (int y = 0; y < LINES; ++y) {
        std::string row;
        mvwin_wchnstr(curscr, y, 0, cells.data(), COLS);
        for (int x = 0; x < COLS; ++x) {
            wchar_t text[CCHARW_MAX + 1] = {};
            attr_t attributes;
            short pair;
            getcchar(&cells[static_cast<std::size_t>(x)], text, &attributes, &pair, nullptr);
            row += text[0] ? Utf8(static_cast<int>(text[0])) : " ";
        }
        rows.push_back(row);
    }
    return rows;
}

TerminalScreen::Got TerminalScreen::Read(KeyPress& key, MouseReport& mouse, bool wait) {
    bool idled = false;
    for (;;) {
        if (quit::Requested()) return Got::Quit;
        wint_t ch = 0;
        const int r = GetKey(ch);
        if (r == ERR && !wait) return Got::Nothing;
        if (r == ERR && !idled) {
            idled = true;  // and a look again: the hook may have typed
            Idle();
            continue;
        }
        if (r == ERR) {
            idled = false;
            // A negative descriptor is left out of the wait.
            // The windows' outside descriptors are waited on here too: one told queues an event.
            pollfd fds[] = {{inputFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}, {quit::WakeFd(), POLLIN, 0}};
            const int ready = PollWithDescriptors(fds, -1);
            if (ready < 0 && errno != EINTR) return Got::Gone;
            if (InputGone(inputFd_, fds[0].revents)) return Got::Gone;
            if (fds[1].revents & POLLIN) {
                eventfd_t count;
                eventfd_read(wakeFd_, &count);
                return Got::Woken;
            }
            if (ready > 0 && fds[0].revents == 0 && fds[2].revents == 0) return Got::Woken;
            continue;
        }
        if (r == KEY_CODE_YES) {
            if (ch == KEY_RESIZE) return Got::Resize;
            // A description whose mouse key is the report's start ("\e[<"): the rest follows.
            if (ch == KEY_MOUSE) return AfterEscape(U"[<", key, mouse);
            key = FromCurses(static_cast<int>(ch), true);
            return Got::Key;
        }
        if (ch == EscapeCharacter) return AfterEscape(U"", key, mouse);
        key = FromCurses(static_cast<int>(ch), false);
        return Got::Key;
    }
}

// A key curses knows, at once after an Escape, is Alt with that key.
TerminalScreen::Got TerminalScreen::AfterEscape(std::u32string after, KeyPress& key, MouseReport& mouse) {
    while (!EscapeComplete(after)) {
        wint_t next = 0;
        int n = GetKey(next);
        // After a lone Escape curses has waited ESCDELAY for what follows already; only the rest
        // of a sequence begun is waited for.
        if (n == ERR && !after.empty()) {
            pollfd fd{inputFd_, POLLIN, 0};
            if (poll(&fd, 1, ESCDELAY) > 0) n = GetKey(next);
        }
        if (n == KEY_CODE_YES && after.empty()) {
            key = FromCurses(static_cast<int>(next), true);
            key.alt = true;
            return Got::Key;
        }
        if (n != OK) break;
        after += static_cast<char32_t>(next);
    }
    mouse = FromMouseReport(after);
    if (mouse.kind != MouseReport::Kind::None) return Got::Mouse;
    key = FromEscape(after);
    return Got::Key;
}

void TerminalScreen::Key(const KeyPress& key) {
    if (TerminalWindow* w = Active(); w && !TooSmall()) w->Key(key, COLS, LINES);
}

void TerminalScreen::Mouse(const MouseReport& mouse) {
    if (TerminalWindow* w = Active(); w && !TooSmall()) w->Mouse(mouse, COLS, LINES);
}

void TerminalScreen::ShowWindows() { stack_.ShowAll(); }

Cells TerminalScreen::FrameOf(const Window& window) const {
    const TerminalWindow* w = windows_.Of(window);
    return w ? w->Frame(COLS, LINES) : Cells{};
}

void TerminalScreen::ShowWindowsWith(Window& window) {
    if (!windows_.Of(window) && window.open) Opened(window);
    ShowWindows();
}

void TerminalScreen::WaitForInput(Window& window) {
    ShowWindowsWith(window);
    while (window.open && window.queue.empty()) {
        Redraw();
        KeyPress key;
        MouseReport mouse;
        const Got got = Read(key, mouse);
        if (got == Got::Quit) return;  // the core ends it
        if (got == Got::Gone) {
            // Nothing more will come from this terminal.
            input::CloseUnattended(window, 1);
            return;
        }
        Deliver(got, key, mouse);
    }
}

void TerminalScreen::TakeInput(Window& window) {
    // A window whose queue never ran empty is shown now, so that it is seen, and every key read
    // has a window to go to.
    const bool appeared = !stack_.IsShown(window);
    ShowWindowsWith(window);
    bool took = appeared;
    while (window.open) {
        KeyPress key;
        MouseReport mouse;
        const Got got = Read(key, mouse, false);
        if (got == Got::Nothing || got == Got::Quit) break;
        if (got == Got::Gone) {
            input::CloseUnattended(window, 1);
            return;
        }
        Deliver(got, key, mouse);
        took = true;
    }
    if (took && window.open) Redraw();
}

void TerminalScreen::Deliver(Got got, const KeyPress& key, const MouseReport& mouse) {
    TerminalWindow* active = TooSmall() ? nullptr : Active();
    if (!active) return;
    if (got == Got::Key) active->Key(key, COLS, LINES);
    if (got == Got::Mouse) active->Mouse(mouse, COLS, LINES);
}

ButtonCode TerminalScreen::MessageBox(const std::string& text, const std::string& caption, const std::string& icon,
                                      ButtonSet buttons, ButtonCode defaultButton) {
    MessageBoxView box(text, caption, icon, buttons, defaultButton);
    for (;;) {
        DrawWindows();
        if (!TooSmall()) box.Draw(COLS, LINES);
        refresh();
        KeyPress key;
        MouseReport mouse;
        const Got got = Read(key, mouse);
        if (got == Got::Quit || got == Got::Gone) return box.EscapeAnswer();
        if (TooSmall()) continue;
        ButtonCode answer{};
        if (got == Got::Key) answer = box.Key(key);
        // A button answers on its release over it, as on the desktop.
        if (got == Got::Mouse && mouse.kind == MouseReport::Kind::Release) answer = box.Click(mouse.x, mouse.y);
        if (answer != ButtonCode{}) return answer;
    }
}

void TerminalScreen::Beep() { beep(); }

void TerminalScreen::Wake() {
    if (wakeFd_ >= 0) eventfd_write(wakeFd_, 1);
}

}  // namespace rt::terminal
