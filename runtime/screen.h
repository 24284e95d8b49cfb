// The screen: what shows the windows and tells the core what the user did. Three implementations:
// the headless screen (tests, scripts), the Qt screen (real windows) and the terminal screen
// (character cells). How a window is presented each asks the presentation model (presentation.h).
#pragma once

#include <poll.h>

#include <memory>
#include <span>
#include <string>
#include <unordered_map>

#include "runtime/messagebox.h"
#include "runtime/window.h"

namespace rt {

// What a screen keeps for each of its open windows (a widget, a drawn frame), owned here from the
// window's opening to its closing, and found again by the window.
template <class Shown>
class ScreenWindows {
public:
    Shown* Of(const Window& window) const {
        const auto found = shown_.find(&window);
        return found == shown_.end() ? nullptr : found->second.get();
    }
    Shown& Add(const Window& window, std::unique_ptr<Shown> shown) { return *(shown_[&window] = std::move(shown)); }
    std::unique_ptr<Shown> Take(const Window& window) {  // null when the window has none
        const auto found = shown_.find(&window);
        if (found == shown_.end()) return nullptr;
        std::unique_ptr<Shown> shown = std::move(found->second);
        shown_.erase(found);
        return shown;
    }

private:
    std::unordered_map<const Window*, std::unique_ptr<Shown>> shown_;
};

class Screen {
public:
    virtual ~Screen() = default;
    // The core's calls: show a window, reflect a change, forget a window.
    virtual void Opened(Window& window) = 0;
    virtual void Closed(Window& window) = 0;
    virtual void Changed(Window& window, int control) = 0;  // control 0: the window itself
    // The core has no event for `window`: make the user act (through the input operations below)
    // until at least one event is queued, or close the window when nothing more will come. A quit
    // request ends the wait as well; the core then closes the window.
    virtual void WaitForInput(Window& window) = 0;
    // The core has events for `window` but has taken many from other threads in a row: take what
    // the user has done meanwhile, as WaitForInput would, without waiting for more.
    virtual void TakeInput(Window& /*window*/) {}
    // A box with the buttons of `buttons` (never empty); the one pressed.
    virtual ButtonCode MessageBox(const std::string& text, const std::string& caption, const std::string& icon,
                                  ButtonSet buttons, ButtonCode defaultButton) = 0;
    // From any thread: an event was handed over to a window of another thread; a screen that
    // blocks in WaitForInput returns to let the core look.
    virtual void Wake() {}
    // The window's watched descriptors, or which of them are armed, changed (WatchDescriptor); a
    // screen whose wait does not call PollWithDescriptors follows them itself.
    virtual void DescriptorsChanged(Window& /*window*/) {}
    virtual void Beep() {}
    virtual void SetCursor(int /*cursor*/) {}  // 0: the normal cursor again; else a busy cursor
};

// The process's screen; until one is installed, windows close when they wait for input and
// message boxes answer with their default button.
Screen& CurrentScreen();
void SetScreen(Screen* screen);  // null restores that built-in screen

// The screen's one wait, for a screen that waits in poll: on `own` (its input, its wake; a negative
// descriptor is left out) and on the armed descriptors of the calling thread's open windows, for
// `timeout` ms (-1: until something comes). Each watched descriptor found ready is told to its
// window (input::DescriptorReady). Fills the revents of `own`; poll's result (-1 with errno).
int PollWithDescriptors(std::span<pollfd> own, int timeout);

// What the user did, as a screen reports it. Each queues the events that the action gives.
namespace input {
void Press(Window& window, int control);                             // a button: 1, or 513 for standard action 15
void SetText(Window& window, int control, const std::string& text);  // typing, not yet left
void Leave(Window& window, int control);                             // the user leaves an entry (or presses Enter)
void Focus(Window& window, int control);                             // focus moves; an entry left is accepted first
// Enter: on a list with a selected row it activates it; else the focused entry is left (its text
// read), then the button Enter presses is pressed.
void Enter(Window& window);
void ChooseRadio(Window& window, int radio);
void PickTab(Window& window, int sheet, int tab);  // tab: 1.. within the sheet
// The user selects a row of a list (from 1, kept within its rows): 2 for the list when it moved.
void SelectRow(Window& window, int list, int row);
void Activate(Window& window, int list);  // Enter or a double-click on the selected row: 1 for the list
void CloseBox(Window& window);
// Every window of the thread closes as its close box would, innermost first, each asked with 514
// as its loop runs again; a window that refuses stays open and ends the round.
void CloseAll(Window& window);
// The window shortcuts every screen gives: Ctrl with a letter that no accelerator of a window
// definition takes.
inline constexpr char CloseWindowShortcut = 'W';     // as the close box (Escape)
inline constexpr char CloseAllShortcut = 'Q';        // CloseAll
void Key(Window& window, int control, int keycode);  // an alert key gives 15 with KEYCODE
// Alt with a letter: what it acts on (present::AcceleratedBy) is pressed, chosen, picked or
// focused. The control it acted on; 0 for none.
int Accelerator(Window& window, char letter);
void Moved(Window& window, int x, int y);
void Drawn(Window& window);                // the window is on the screen, where the user sees it
void Sized(Window& window, int w, int h);  // kept no smaller than present::MinimumSize
void Maximized(Window& window, bool maximized);
void Minimized(Window& window, bool minimized);
void ForceClose(Window& window);
// A descriptor the window watches is readable: EventNotify with its code, and it is not waited on
// again until the window has taken that event.
void DescriptorReady(Window& window, int fd);  // closes and ends the loop, whatever handlers say
// For a window that will get no more input: asks it to close as the close box does, and closes it
// regardless once it has refused `patience` such requests.
void CloseUnattended(Window& window, int patience);
}  // namespace input

}  // namespace rt
