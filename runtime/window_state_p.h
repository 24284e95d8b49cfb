// The window core's per-thread state, shared by its source files; internal to the runtime (a _p.h
// header: its own sources see it, and it is not installed).
#pragma once

#include <deque>
#include <vector>

#include "runtime/window.h"

namespace rt::detail {

// Event loops and the target window. Every thread has windows and loops of its own; nothing here
// is shared between threads. A procedure opens its window and runs one event loop on it:
// StartEventLoop binds a new frame to the target window, then EndEventLoop (or TakeNextEvent)
// takes the next event after each one is handled, until the window closes. A window opened from
// a handler (a modal dialog) runs its loop nested inside: the outer loop stays suspended in that
// handler's call until the inner window closes, so only the innermost frame of `loops` runs, and
// EVENT() and FIELD() answer from it. A loop takes events from its own window's queue alone; what
// is queued for an outer window waits there until its loop runs again. The target window is the
// thread's newest open window (`open.back()`, kept as `newestWindow`), whether or not its loop
// has started: the calls that name no window (properties, SELECT, DISPLAY, POST) go to it, so a
// procedure can set up its window between opening it and starting the loop.
struct LoopFrame {
    Window* window = nullptr;
    QueuedEvent current;
    bool over = false;
    int handedOverInARow = 0;  // events from other threads taken since the user's input was looked for
};

struct ThreadWindows {
    std::vector<Window*> open;  // open windows of this thread, oldest first
    // Running event loops, innermost last. A deque, so that a frame stays where it is while loops
    // nested in it start and end: the event a loop takes is read from its frame.
    std::deque<LoopFrame> loops;
    int keycode = 0;
    // The window that answered its 514 with +1 while the windows below it still have theirs due:
    // they keep them until that window, or one below it, waits for the user. A window that first
    // saves and then closes (its question answered Yes, a question of its save answered in a
    // window above it) lets the close go on; one that stays open for the user keeps the others
    // open with it.
    Window* closeAllHeldBy = nullptr;
};

ThreadWindows& MakeThreadWindows();  // the thread's state, made on its first use
// A plain pointer needs no per-thread set-up on each use.
inline constinit thread_local ThreadWindows* threadWindows = nullptr;
inline ThreadWindows& ThisThread() {
    if (threadWindows == nullptr) [[unlikely]]
        threadWindows = &MakeThreadWindows();
    return *threadWindows;
}
// The window took a descriptor's EventNotify: that descriptor is waited on again.
void Rearm(Window& window, const QueuedEvent& notify);
void Show(Window& window, int control);  // tells the screen; control 0: the window
// Reads an entry's typed text by its picture into its variable: event 1 and true, or 26 and false
// when it cannot be read (the variable is left as it was). An entry not typed into is accepted.
bool AcceptEntry(Window& window, Control& control);
// Sets the control's refusal from the refused text ("" clears it) and tells the screen on a change.
void SetRefusal(Window& window, Control& control, const std::string& refusedText);
bool IsVariable(ControlKind kind);
// Control numbers first..last (last 0: first alone; first 0: every control).
template <class Action>
void ForControls(Window& window, int first, int last, Action action) {
    for (Control& c : window.controls) {
        bool in = first == 0 || (last == 0 ? c.number == first : c.number >= first && c.number <= last);
        if (in) action(c);
    }
}

}  // namespace rt::detail
