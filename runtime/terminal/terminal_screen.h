// The terminal screen: the runtime's windows in character cells on an open Terminal. The core
// tells it what to show; the keys and clicks read while a window waits tell the core what the
// user did. Only the newest window takes input: it is modal over the ones below.
#pragma once

#include <string>
#include <vector>

#include "runtime/presentation.h"
#include "runtime/screen.h"
#include "runtime/terminal/cells.h"
#include "runtime/terminal/keys.h"

struct _win_st;

namespace rt::terminal {

class TerminalWindow;

// The usual terminal: a window larger than it is shown within it, narrowed.
inline constexpr int FittedColumns = 80, FittedRows = 24;

class TerminalScreen : public Screen {
public:
    // On an open Terminal; installs itself as the process's screen. `program` is the name the
    // user started, which the note on a terminal too small names.
    TerminalScreen(int inputFd, std::string program);
    ~TerminalScreen() override;  // restores the built-in screen

    // The terminal's text as last drawn, a string per row (for tests and benchmarks).
    std::vector<std::string> FrameText() const;
    void Redraw();
    // One key as if typed, or a mouse report as if made, to the window that takes input.
    void Key(const KeyPress& key);
    void Mouse(const MouseReport& mouse);
    // The windows appear once the program has placed them, oldest first, each over the one below.
    void ShowWindows();
    Cells FrameOf(const Window& window) const;  // where its frame is drawn; empty for a window not open here

    void Opened(Window& window) override;
    void Closed(Window& window) override;
    void Changed(Window& window, int control) override;
    void WaitForInput(Window& window) override;
    void TakeInput(Window& window) override;  // the keys and clicks that wait, without waiting for more
    ButtonCode MessageBox(const std::string& text, const std::string& caption, const std::string& icon,
                          ButtonSet buttons, ButtonCode defaultButton) override;
    void Beep() override;
    void Wake() override;  // from any thread: the wait for a key returns so the core looks at its queue

protected:
    // Called when no key is waiting, before the screen blocks for one; tests type through it.
    virtual void Idle() {}

private:
    // Gone: the input hung up; Nothing: no input waits (when Read does not wait).
    enum class Got { Key, Mouse, Resize, Quit, Gone, Woken, Nothing };
    // Blocks until the user does something or a quit is asked; with `wait` false it returns at
    // once when nothing has come.
    Got Read(KeyPress& key, MouseReport& mouse, bool wait = true);
    // What came at once after an Escape (`after`: what is known of it already), until it makes a
    // whole key or mouse report.
    Got AfterEscape(std::u32string after, KeyPress& key, MouseReport& mouse);
    void Deliver(Got got, const KeyPress& key, const MouseReport& mouse);  // to the active window
    void ShowWindowsWith(Window& window);  // ShowWindows, `window` among them (on this screen first)
    TerminalWindow* Active() const;        // the newest window on the screen
    Cells Needed() const;                  // the terminal size the open windows need, frames included
    bool TooSmall() const;
    void DrawWindows();
    // The windows beneath the active one, as drawn into the screen; kept (in `beneath_`) while
    // none of them changes, so that a key in the active window redraws only that window.
    void DrawBeneath(TerminalWindow* active);
    void Unkeep() { beneathKept_ = false; }  // a window beneath may have changed

    std::string program_;
    int inputFd_;
    int wakeFd_;                             // an eventfd that Wake counts up and Read drains
    present::WindowStack stack_;             // open windows
    ScreenWindows<TerminalWindow> windows_;  // each open window's frame, as drawn
    // What `beneath_` (a curses window the terminal's size) holds: the windows beneath `keptActive_`,
    // `keptShown_` windows shown in all, on a terminal of `keptColumns_` by `keptRows_`.
    struct _win_st* beneath_ = nullptr;  // curses' WINDOW
    bool beneathKept_ = false;
    const TerminalWindow* keptActive_ = nullptr;
    std::size_t keptShown_ = 0;
    int keptColumns_ = 0, keptRows_ = 0;
};

}  // namespace rt::terminal
