// The event loop: one loop frame per window on its thread, the event queue it takes from, the
// runtime's default handling, posting and notifications, and SELECT with the completion it starts.
#include <algorithm>

#include "runtime/presentation.h"
#include "runtime/quit.h"
#include "runtime/screen.h"
#include "runtime/window_state_p.h"

namespace rt {
namespace detail {

void HandOver(Window& window, const QueuedEvent& event, bool front) {
    // A thread with an open window of its own never waits for another window's room: two such
    // threads notifying each other, their loops running or not yet, would hold each other up.
    if (window.queue.HandOver(event, front, ThisThread().open.empty())) CurrentScreen().Wake();
}

}  // namespace detail

namespace {

using detail::LoopFrame;

// Events from other threads may come without end; after this many in a row the user's input is
// looked for, as if the queue had run empty.
constexpr int InputLookInterval = 32;

LoopFrame* Innermost() {
    auto& loops = detail::ThisThread().loops;
    return loops.empty() ? nullptr : &loops.back();
}

// Before `waiting` waits for the user: a close of every window that a window held back ends here
// when that window (or one below it) is the one that waits, as it stays open for the user and the
// others with it. A window opened above it (a question of its save) leaves the close held.
void EndHeldCloseAll(const Window& waiting) {
    detail::ThreadWindows& thread = detail::ThisThread();
    if (thread.closeAllHeldBy == nullptr) return;
    const auto holder = std::find(thread.open.begin(), thread.open.end(), thread.closeAllHeldBy);
    if (holder != thread.open.end() && std::find(holder + 1, thread.open.end(), &waiting) != thread.open.end()) return;
    thread.closeAllHeldBy = nullptr;
    for (Window* open : thread.open) open->closeAllDue = false;
}

// With the window's queue empty: what is due instead of an event, else the wait for one.
[[gnu::noinline]] void WhenQueueEmpty(Window& w) {
    if (w.closeAllDue) {
        w.closeAllDue = false;
        detail::Queue(w, {Event::EventCloseAll});
        return;
    }
    if (quit::Requested()) {
        // Nobody will act on this window any more: asked once to close, then closed.
        input::CloseUnattended(w, 1);
        return;
    }
    EndHeldCloseAll(w);
    // The screen's contract: it returns with an event queued, the window closed or a quit asked.
    CurrentScreen().WaitForInput(w);
}

[[gnu::noinline]] void LookForInput(LoopFrame& frame, Window& w) {
    frame.handedOverInARow = 0;
    EndHeldCloseAll(w);
    CurrentScreen().TakeInput(w);
}

// Waits until the frame's window has an event and makes it current; marks the loop over when the
// window closes meanwhile. Inline, so that an event that waits is taken without a call; what is
// rare is out of line.
inline void NextEvent(LoopFrame& frame) {
    while (!frame.over) {
        Window* w = frame.window;
        if (!w || !w->open) {
            frame.over = true;
            return;
        }
        if (frame.handedOverInARow >= InputLookInterval) [[unlikely]] {
            LookForInput(frame, *w);
            continue;
        }
        if (w->queue.Pop(frame.current)) [[likely]] {
            frame.handedOverInARow = frame.current.handedOver ? frame.handedOverInARow + 1 : 0;
            if (frame.current.event == Event::EventCompleted) w->completing = false;
            if (frame.current.keycode != 0) detail::ThisThread().keycode = frame.current.keycode;
            if (frame.current.event == Event::EventNotify && !w->watched.empty()) [[unlikely]]
                detail::Rearm(*w, frame.current);
            return;
        }
        WhenQueueEmpty(*w);
    }
}

void DefaultHandling(LoopFrame& frame) {
    const Event event = frame.current.event;
    if (event == Event::EventCloseWindow || event == Event::EventCloseAll) {
        CLOSEwindow(frame.window);
        frame.over = true;
    }
}

}  // namespace

const QueuedEvent& StartEventLoop() {
    Window* w = TargetWindow();
    auto& loops = detail::ThisThread().loops;
    if (std::any_of(loops.begin(), loops.end(), [w](const LoopFrame& f) { return f.window == w; })) w = nullptr;
    loops.push_back(LoopFrame{w, {}, w == nullptr, 0});
    NextEvent(loops.back());
    return loops.back().current;
}

int EndEventLoop(int action) {
    const LoopAction typed = action < 0   ? LoopAction::EndLoop
                             : action > 0 ? LoopAction::SkipDefault
                                          : LoopAction::RunDefault;
    return TakeNextEvent(typed) == nullptr ? 1 : 0;
}

const QueuedEvent* TakeNextEvent(LoopAction action) {
    auto& loops = detail::ThisThread().loops;
    if (loops.empty()) return nullptr;
    LoopFrame& frame = loops.back();
    // A window that refuses to close with the others keeps them open as well, unless it closes
    // before the user is waited for again.
    if (action == LoopAction::SkipDefault && frame.current.event == Event::EventCloseAll)
        detail::ThisThread().closeAllHeldBy = frame.window;
    if (action == LoopAction::EndLoop) {
        frame.over = true;
    } else if (action == LoopAction::RunDefault && !frame.over) {
        DefaultHandling(frame);
    }
    if (!frame.over) NextEvent(frame);
    if (!frame.over) return &frame.current;
    loops.pop_back();
    return nullptr;
}

Event EVENT() {
    LoopFrame* f = Innermost();
    return f ? f->current.event : Event::EventNone;
}

int FIELD() {
    LoopFrame* f = Innermost();
    return f ? f->current.field : 0;
}

int ACCEPTED() { return EVENT() == Event::EventAccepted ? FIELD() : 0; }

int FOCUS() {
    Window* w = TargetWindow();
    return w ? w->focus : 0;
}

int KEYCODE() { return detail::ThisThread().keycode; }
void SETKEYCODE(int code) { detail::ThisThread().keycode = code; }

int NOTIFICATION(int32_t& code, int32_t& thread, int32_t& parameter) {
    LoopFrame* f = Innermost();
    if (!f || f->current.event != Event::EventNotify) return 0;
    code = f->current.notifyCode;
    thread = f->current.notifyThread;
    parameter = f->current.notifyParameter;
    return 1;
}

void NOTIFY(Window* window, int32_t code, int32_t parameter) {
    if (!window) return;
    QueuedEvent e{Event::EventNotify};
    e.notifyCode = code;
    e.notifyThread = THREAD();
    e.notifyParameter = parameter;
    detail::Queue(*window, e);
}

void SELECT(int control, int a, int b) { SELECT(TargetWindow(), control, a, b); }

void SELECT(Window* w, int control, int a, int) {
    if (!w || !w->open) return;
    if (control == 0) {
        // Completion: every entry is accepted in order as if the user had left it, then 549.
        w->completing = true;
        for (Control& c : w->controls) {
            if (c.def->kind != ControlKind::Entry || !c.value.Bound()) continue;
            if (!detail::AcceptEntry(*w, c)) {
                w->completing = false;
                return;
            }
        }
        detail::Queue(*w, {Event::EventCompleted});
        return;
    }
    Control* c = w->Find(control);
    if (!c) return;
    if (c->def->kind == ControlKind::Sheet && a > 0) {
        if (a <= w->TabCount(c->number)) {
            c->choice = a;
            detail::Show(*w, c->number);
        }
        return;
    }
    // A control on a hidden tab: that tab is shown first (each one it lies in, from the inside out).
    for (int tab : present::TabsToSelect(*w, *c)) {
        const Control* t = w->Find(tab);
        if (Control* sheet = w->Find(t->parent)) {
            sheet->choice = w->PlaceInParent(*t);
            detail::Show(*w, sheet->number);
        }
    }
    w->focus = c->number;
    detail::Show(*w, 0);
}

}  // namespace rt
