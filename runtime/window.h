// Windows and events: window definitions as data, prepared windows with numbered controls and
// properties, the per-thread event loop and the operations the program calls on its windows.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/event_queue.h"
#include "runtime/picture.h"
#include "runtime/threads.h"

namespace rt {

// ---- Properties ---------------------------------------------------------------------------
inline constexpr int PropText = 31744;  // caption, label, image picture
inline constexpr int PropKind = 31745;  // control kind number; a list reads 37
inline constexpr int PropXPos = 31746;  // window position and size in definition units
inline constexpr int PropYPos = 31747;
inline constexpr int PropWidth = 31748;
inline constexpr int PropHeight = 31749;
inline constexpr int PropResizable = 31770;  // the user can size the window
inline constexpr int PropDefault = 31838;    // the button is the default button
inline constexpr int PropMinimized = 31849;
inline constexpr int PropMaximized = 31855;
inline constexpr int PropListRows = 31887;
inline constexpr int PropListSelected = 31888;  // a list's selected row (from 1; 0: it has no rows)
inline constexpr int PropListColumns = 32266;
inline constexpr int PropListQuery = 31260;   // the list's query callback (SetPropV)
inline constexpr int PropListObject = 31261;  // the object handed to the callback (SetPropV)
inline constexpr int PropCompleting = 31898;  // SELECT(0) is under way
inline constexpr int PropSheetBefore = 31913;
inline constexpr int PropSheetAfter = 31971;
inline constexpr int PropAlertKey = 32006;  // index 255: the alert key of a control
// The KEYCODE of Ctrl with a letter (upper case), as an alert key names it.
constexpr int CtrlKeyCode(char letter) { return 0x200 | letter; }

inline constexpr int StdActionClose = 15;

// ---- Window definitions -------------------------------------------------------------------
enum class ControlKind { Prompt, Entry, Button, Option, Radio, Sheet, Tab, List, Image, Line, Check };

// The number PropKind reads for each kind.
int KindNumber(ControlKind kind);

inline constexpr int Default = -1;  // a position or size the runtime chooses

struct ControlDef {
    int number = 0;    // 0: the control's position in the definition
    std::string name;  // "?OK"
    ControlKind kind = ControlKind::Prompt;
    std::string text;  // label, picture of an entry, picture of an image
    int x = Default, y = Default, w = Default, h = Default;
    uint32_t attributes = 0;        // AttrSkip: left out of the Tab order; AttrNoFocus: takes no focus
    std::vector<uint32_t> colours;  // 00BBGGRR; NoColour for none
    int standardAction = 0;         // StdActionClose closes the window like the close box
    bool isDefault = false;         // the default button
    bool hidden = false;
    bool grows = false;  // a prompt that grows downwards to show its text whole (presentation.h)
    std::string format;  // a list's column format
    int parent = 0;      // the sheet of a tab, the tab a control lies on, the option group of a radio
};
inline constexpr uint32_t AttrSkip = 0x20;
inline constexpr uint32_t AttrNoFocus = 0x40;  // a toolbar's button: pressing it leaves the focus where it is
inline constexpr uint32_t NoColour = 0xFFFFFFFFu;

struct WindowDef {
    std::string module;  // "Brindleworth$Brindleworth001"
    std::string label;   // "P1$WINDOW"
    std::string caption;
    int x = Default, y = Default, w = Default, h = Default;
    bool resizable = false;
    bool asks = false;  // puts a question to the user: presented as an alert (presentation.h)
    std::string font;   // typeface of the window; "" for the screen's own
    int fontSize = 0;   // in points; 0 for the screen's own
    std::vector<ControlDef> controls;
};

// Makes a definition known to pwopen by module and label. The definition must outlive its use.
void RegisterWindowDefinition(const WindowDef& definition);
const WindowDef* FindWindowDefinition(const std::string& module, const std::string& label);

// ---- Prepared windows -----------------------------------------------------------------------
// The key of a numbered property at an index in Control::props.
inline int PropKey(int prop, int index) { return prop * 256 + index; }

struct Control {
    const ControlDef* def = nullptr;
    int number = 0;
    int parent = 0;       // the control it lies in: a tab, a sheet, an option group
    int pair = 0;         // an entry's prompt, a prompt's entry (paired when the window is prepared)
    Binding value;        // bound variable (variable controls only)
    Picture picture;      // entries
    std::string shown;    // what the user sees: entry text, label
    bool edited = false;  // the user typed into the entry since it was last read
    std::string refusal;  // why the user's last text was refused; "" once an input is accepted
    int grown = 0;        // a growing prompt: how much taller than its definition it is shown
    bool visible = true;
    bool enabled = true;
    int choice = 0;  // sheet: selected tab (1..); option: chosen radio (1..); list: selected row (1..)
    std::map<int, std::string> props;  // numbered properties set by the program, by PropKey
    std::map<int, void*> refs;         // reference properties (SetPropV)
};

// An outside descriptor a window waits on (WatchDescriptor).
struct WatchedDescriptor {
    int fd = -1;
    int32_t code = 0;   // the EventNotify code it gives
    bool armed = true;  // waited on; not from its readiness until the window has taken its event
};

struct Window {
    const WindowDef* def = nullptr;
    std::string caption;
    int x = 0, y = 0, w = 0, h = 0;
    bool minimized = false, maximized = false;
    bool drawn = false;  // a screen has shown it: its placement is where the user saw it
    bool open = false;
    bool completing = false;  // SELECT(0) under way (PropCompleting)
    int focus = 0;
    int thread = 0;
    Window* owner = nullptr;
    std::vector<Control> controls;           // in definition order
    EventQueue queue;                        // events for the window's own loop
    int closesOffered = 0;                   // close requests made because no more input will come
    bool closeAllDue = false;                // input::CloseAll: 514 comes when its loop runs again
    std::vector<WatchedDescriptor> watched;  // outside descriptors, waited on with the input

    Control* Find(int number);  // null for a number the window does not have
    const Control* Find(int number) const;
    // The place (from 1) of a tab within its sheet or of a radio within its group; 0 for none.
    int PlaceInParent(const Control& child) const;
    int TabCount(int sheet) const;  // the tabs of a sheet
};

// Prepares a window: its variable controls (option groups, entries, checks) are bound in order.
// Null when the definition is unknown.
Window* pwopen(const std::string& module, const std::string& label, std::vector<Binding> bindings);
// Why the bindings do not fit the definition's controls that take a value (entries, option
// groups, check boxes), which take them one each in order: how many there are, and each one's
// kind (a check box or an entry with a number picture a number, an entry with a text picture a
// text). Names the first control that does not fit; "" when they all do.
std::string BindingMismatch(const WindowDef& definition, const std::vector<Binding>& bindings);
void OPENwindow(Window* window);
void OPENowned(Window* window, Window* owner);
void CLOSEwindow(Window* window);
void freewindow(Window*& window);  // closes it when open, frees it, nulls the reference

// The owning handle for C++ callers of pwopen: frees the window through freewindow.
struct WindowFreer {
    void operator()(Window* window) const { freewindow(window); }
};
using OwnedWindow = std::unique_ptr<Window, WindowFreer>;

// ---- Event loop (on the calling thread's newest window) -------------------------------------
// A window runs one loop at a time: while the newest window's loop is running already, a loop
// started for it is over at once. The loop's first event is current once it has started: an
// empty one (event 0) when the loop is over at once.
const QueuedEvent& StartEventLoop();
// How a loop finishes its current event.
enum class LoopAction : int { EndLoop = -1, RunDefault = 0, SkipDefault = 1 };
// Finishes the current event: -1 ends the loop, 0 runs the default handling, +1 skips it (any
// other value by its sign); then waits for the next event. Returns non-zero once the loop is over.
int EndEventLoop(int action);
// EndEventLoop in one step with the event it takes, for a loop that hands each event on itself:
// the next event, current (EVENT(), FIELD()) until the next call, in place while loops nested in
// it run; null once the loop is over.
const QueuedEvent* TakeNextEvent(LoopAction action);

namespace detail {
// The thread's newest open window, kept by OPENwindow and CLOSEwindow beside the thread's list of
// open windows, so that the calls that name no window reach it without a look-up.
extern constinit thread_local Window* newestWindow;
// Queues an event for the window's loop: on its own thread at once, from another one handed over.
void HandOver(Window& window, const QueuedEvent& event, bool front);
inline void Queue(Window& window, QueuedEvent event, bool front = false) {
    if (!window.queue.PushHere(event, front)) HandOver(window, event, front);
}
}  // namespace detail

// The newest open window of this thread; may be null.
inline Window* TargetWindow() { return detail::newestWindow; }
Event EVENT();
int FIELD();
int ACCEPTED();
int FOCUS();
int KEYCODE();
void SETKEYCODE(int code);
// Fills the three values of the current notification; returns 0 when there is none.
int NOTIFICATION(int32_t& code, int32_t& thread, int32_t& parameter);

// Queues an event for that window's own loop, from any thread; a null or closed window: nothing.
inline void POST(Window* window, Event event, int control = 0, int front = 0) {
    if (window) detail::Queue(*window, {event, control}, front != 0);
}
// Queues an event for the target window's loop (thread 0: this thread); front = 1 puts it first.
inline void POST(Event event, int control = 0, int thread = 0, int front = 0) {
    if (thread != 0 && thread != THREAD()) return;  // windows of other threads are not reachable here
    POST(TargetWindow(), event, control, front);
}
// SELECT(control): focus; SELECT(sheet, n): tab n; SELECT(0): complete every field, then 549.
void SELECT(int control = 0, int a = 0, int b = 0);
// SELECT on that window (its completion's 549 goes to its own loop); a null or closed window: nothing.
void SELECT(Window* window, int control, int a = 0, int b = 0);
void DISPLAY(int control = 0, int last = 0);
void ENABLE(int control, int last = 0);
void DISABLE(int control, int last = 0);
// The same on that window, for a caller that owns one below the newest; window null: the target window.
void DISPLAY(Window* window, int control = 0, int last = 0);
void ENABLE(Window* window, int control, int last = 0);
void DISABLE(Window* window, int control, int last = 0);
void UNHIDE(int control, int last = 0);
void HIDE(int control, int last = 0);
int CHOICE(int control);
void BEEP(int frequency = 0, int duration = 0);
void SETCURSOR(int cursor = 0);
void PushBind(int level);
void PopBind();
void UNREGISTEREVENT(Event event, void* routine, void* object, int a = 0, int b = 0, int c = 0, int d = 0);
void NOTIFY(Window* window, int32_t code, int32_t parameter);  // delivers Event::EventNotify, from any thread

// An outside descriptor (a database's socket) that the window waits on in the screen's one wait,
// beside the user's input, on the window's own thread: once it is readable or hung up, the window
// gets EventNotify with `code` (the parameter: the descriptor), and the descriptor is waited on
// again only once the window has taken that event, so its handler reads what waits. Nothing is
// polled: while the descriptor is quiet, nothing wakes. Watching it again changes its code;
// closing the window forgets its descriptors. On the window's thread only.
void WatchDescriptor(Window* window, int fd, int32_t code);
void UnwatchDescriptor(Window* window, int fd);

// Numbered properties of a window (control 0) or a control; window null: the target window.
std::string GetPropS(Window* window, int prop, int control = 0, int index = 0);
void SetPropS(Window* window, int prop, const std::string& value, int control = 0, int index = 0);
void* GetPropV(Window* window, int prop, int control = 0);
void SetPropV(Window* window, int prop, void* value, int control = 0);

// A list control in query mode asks its callback: row -1 for the row count, -2 for the column
// count, -3 for "has the data changed" (non-zero text: yes), and (row >= 1, column >= 1) for a cell.
using ListQuery = std::string (*)(void* object, int32_t row, int16_t column);

}  // namespace rt
