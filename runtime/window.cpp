// Windows and their controls: preparing a window from its definition, opening and closing it,
// numbered properties, displays, and what the thread's newest window is.
#include "runtime/window.h"

#include <algorithm>
#include <climits>
#include <map>
#include <mutex>

#include "runtime/list_format.h"
#include "runtime/presentation.h"
#include "runtime/screen.h"
#include "runtime/window_state_p.h"

namespace rt {
namespace detail {

// Turns registered definitions into live windows and keeps their state and the screen in step.
// pwopen builds a Window with a Control for each entry of its definition, but only OPENwindow
// enters it in the calling thread's list, opens its queue and shows it; CLOSEwindow reverses that
// and freewindow also deletes it. Setters change the Window or Control first and then tell the
// screen through Show. Calls given no window go to newestWindow, which has to match the last entry
// of the thread's open list. The definitions map is shared between threads and locked; window
// state belongs to one thread and is not.
constinit thread_local Window* newestWindow = nullptr;

// The state is built on a thread's first call and lives until that thread ends. ThisThread caches
// the address, so it does not come back here on each use.
ThreadWindows& MakeThreadWindows() {
    thread_local ThreadWindows state;
    return state;
}

void Show(Window& window, int control) { CurrentScreen().Changed(window, control); }

// pwopen and BindingMismatch both use this test to decide which controls consume a binding, so the
// two count alike. A sheet has a choice too, but no variable.
bool IsVariable(ControlKind kind) {
    return kind == ControlKind::Option || kind == ControlKind::Entry || kind == ControlKind::Check;
}

}  // namespace detail

using detail::ForControls;
using detail::Show;

namespace {

// The control's number: its own, else the one after the control before it (`position`, which
// moves on to it).
int NextNumber(const ControlDef& control, int& position) {
    // Numbers 0, 5, 0 come out as 1, 5, 6. Callers must pass every control through here in
    // definition order, or the numbers that follow shift.
    position = control.number != 0 ? control.number : position + 1;
    return position;
}

}  // namespace

namespace {

std::mutex definitionsMutex;
// A function-local map is built on first use, so registration also works while other files'
// globals are still being constructed. Callers hold definitionsMutex.
std::map<std::string, const WindowDef*>& Definitions() {
    static std::map<std::string, const WindowDef*> definitions;
    return definitions;
}
// The newline keeps the two parts apart: without it, "AB" with "C" and "A" with "BC" would give
// the same key.
std::string DefinitionKey(const std::string& module, const std::string& label) { return module + "\n" + label; }

std::string Flag(bool on) { return on ? "1" : ""; }

// A position or size the program sets; the unset placement value leaves the window as it is.
bool ReadCoordinate(const std::string& value, int& out) {
    int64_t v = TextToInteger(value);
    // Checked in 64 bits before narrowing. INT_MIN is refused as well, so the lowest value
    // accepted is -2147483647; on refusal `out` keeps its old value.
    if (v <= INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

// The numbers are spelled out instead of taken from the enum's order, so reordering ControlKind
// does not change what a program reads.
int KindNumber(ControlKind kind) {
    switch (kind) {
        case ControlKind::Prompt: return 1;
        case ControlKind::Entry: return 2;
        case ControlKind::Button: return 3;
        case ControlKind::Option: return 4;
        case ControlKind::Radio: return 5;
        case ControlKind::Sheet: return 10;
        case ControlKind::Tab: return 11;
        case ControlKind::List: return 37;
        case ControlKind::Image: return 9;
        case ControlKind::Line: return 13;
        case ControlKind::Check: return 6;
    }
    return 0;
}

void RegisterWindowDefinition(const WindowDef& definition) {
    std::lock_guard<std::mutex> guard(definitionsMutex);
    // Only the address is stored. Registering the same module and label again replaces the entry
    // for later look-ups, while windows already prepared keep the definition they have.
    Definitions()[DefinitionKey(definition.module, definition.label)] = &definition;
}

const WindowDef* FindWindowDefinition(const std::string& module, const std::string& label) {
    std::lock_guard<std::mutex> guard(definitionsMutex);
    auto it = Definitions().find(DefinitionKey(module, label));
    return it == Definitions().end() ? nullptr : it->second;
}

// Scans in definition order, so the first control wins if two share a number. The result points
// into the controls vector, and adding or removing controls would invalidate it.
Control* Window::Find(int number) {
    for (Control& c : controls) {
        if (c.number == number) return &c;
    }
    return nullptr;
}
const Control* Window::Find(int number) const { return const_cast<Window*>(this)->Find(number); }

// Counts controls of the child's kind and parent up to the child itself. With tabs 5, 6 and 9 on
// sheet 4, tab 9 gives 3, whatever other kinds lie between them.
int Window::PlaceInParent(const Control& child) const {
    int place = 0;
    for (const Control& c : controls) {
        if (c.def->kind == child.def->kind && c.parent == child.parent) {
            ++place;
            if (c.number == child.number) return place;
        }
    }
    return 0;
}

int Window::TabCount(int sheet) const {
    int tabs = 0;
    for (const Control& t : controls) tabs += t.def->kind == ControlKind::Tab && t.parent == sheet;
    return tabs;
}

// The caller owns the result and releases it with freewindow. Bindings are not checked here:
// surplus ones are ignored, and controls left without one keep a default Binding.
Window* pwopen(const std::string& module, const std::string& label, std::vector<Binding> bindings) {
    const WindowDef* def = FindWindowDefinition(module, label);
    if (!def) return nullptr;
    auto* window = new Window();
    window->def = def;
    window->caption = def->caption;
    // Default is -1, so a definition cannot ask for -1 as a real coordinate; it becomes 0.
    window->x = def->x == Default ? 0 : def->x;
    window->y = def->y == Default ? 0 : def->y;
    const present::Area size = present::DefinedSize(*def);
    window->w = size.w;
    window->h = size.h;
    std::size_t nextBinding = 0;
    int position = 0;
    for (const ControlDef& cd : def->controls) {
        Control c;
        // Points into the definition's own vector, which must therefore stay unchanged as long as
        // the window exists.
        c.def = &cd;
        c.number = NextNumber(cd, position);
        c.parent = cd.parent;
        c.visible = !cd.hidden;
        // An entry's text is its picture, not something to show, so `shown` stays empty until
        // DISPLAY formats the value.
        if (cd.kind == ControlKind::Entry) c.picture = Picture::Parse(cd.text);
        if (cd.kind != ControlKind::Entry) c.shown = cd.text;
        // For a prompt, an entry, a button and a check box, the entry takes binding 0 and the
        // check box binding 1.
        if (detail::IsVariable(cd.kind) && nextBinding < bindings.size()) c.value = bindings[nextBinding++];
        // A sheet starts on its first tab. DISPLAY does not alter this, as a sheet has no
        // variable.
        if (cd.kind == ControlKind::Sheet) c.choice = 1;
        window->controls.push_back(std::move(c));
    }
    // Pairing relates controls to one another, so it comes after the whole vector is filled.
    present::PairPrompts(*window);
    return window;
}

namespace {

const char* KindName(ControlKind kind) {
    switch (kind) {
        case ControlKind::Entry: return "entry";
        case ControlKind::Option: return "option group";
        // Only kinds that pass IsVariable get here, which leaves the check box for the default.
        default: return "check box";
    }
}

// Whether a value of the binding's type can be shown and edited by the control.
bool Fits(const ControlDef& control, const Binding& binding) {
    const bool text = binding.type == Binding::Type::Text;
    if (control.kind == ControlKind::Check) return !text;
    // Both sides must agree: a text binding on a number picture compares true with false and is
    // refused. Option groups, below, take either type.
    if (control.kind == ControlKind::Entry) return text == (Picture::Parse(control.text).kind == Picture::Kind::Text);
    return true;
}

std::string Counts(std::size_t variables, std::size_t bindings) {
    return "controls taking a value: " + std::to_string(variables) + ", bindings: " + std::to_string(bindings) + "; ";
}

}  // namespace

std::string BindingMismatch(const WindowDef& definition, const std::vector<Binding>& bindings) {
    std::size_t next = 0;
    int position = 0;
    std::size_t variables = 0;
    // Counted in a pass of its own because the message gives the total even when the walk below
    // stops early.
    for (const ControlDef& cd : definition.controls) variables += detail::IsVariable(cd.kind) ? 1 : 0;
    for (const ControlDef& cd : definition.controls) {
        // Taken before non-variable controls are skipped, so the message names the same number the
        // prepared window would use.
        const int number = NextNumber(cd, position);
        if (!detail::IsVariable(cd.kind)) continue;
        const std::string control = "control " + std::to_string(number) + " " + cd.name + " (" + KindName(cd.kind) +
                                    (cd.kind == ControlKind::Entry ? " " + cd.text : std::string()) + ")";
        // Three such controls with two bindings stop at the third. A type mismatch on an earlier
        // control is reported first.
        if (next == bindings.size()) {
            return Counts(variables, bindings.size()) + control + " has none";
        }
        if (!Fits(cd, bindings[next])) {
            return "binding " + std::to_string(next + 1) + " is " +
                   (bindings[next].type == Binding::Type::Text ? "a text" : "a number") + ", which " + control +
                   " cannot take";
        }
        ++next;
    }
    if (next < bindings.size()) {
        return Counts(variables, bindings.size()) + "binding " + std::to_string(next + 1) + " has no control";
    }
    return "";
}

void OPENwindow(Window* window) {
    if (!window || window->open) return;
    window->open = true;
    window->thread = THREAD();
    // Reset here because a closed window can be opened again and must not carry over its earlier
    // close requests.
    window->closesOffered = 0;
    window->closeAllDue = false;
    window->queue.Open();
    detail::ThisThread().open.push_back(window);
    // Must precede DISPLAY(0), which names no window and so fills whichever one is newest.
    detail::newestWindow = window;
    DISPLAY(0);
    CurrentScreen().Opened(*window);
    // Both events wait in the queue until the window's loop takes them, the opening ahead of the
    // focus.
    detail::Queue(*window, {Event::EventOpenWindow});
    detail::Queue(*window, {Event::EventGainFocus});
}

void OPENowned(Window* window, Window* owner) {
    // Set before opening, so the owner is already known when the screen is told of the window.
    if (window) window->owner = owner;
    OPENwindow(window);
}

// The window keeps its controls and values and stays allocated; a second close does nothing.
void CLOSEwindow(Window* window) {
    if (!window || !window->open) return;
    window->open = false;
    window->completing = false;  // a completion cut short ends with the window
    window->queue.Close();
    if (!window->watched.empty()) {
        window->watched.clear();
        CurrentScreen().DescriptorsChanged(*window);
    }
    auto& open = detail::ThisThread().open;
    // Removal is by value, so windows may close in any order. With A, B and C open, closing B
    // leaves C newest, and closing C then makes it A.
    std::erase(open, window);
    detail::newestWindow = open.empty() ? nullptr : open.back();
    CurrentScreen().Closed(*window);
}

void freewindow(Window*& window) {
    if (!window) return;
    CLOSEwindow(window);
    // A handler may free the window whose loop is calling it. Such frames are marked over and lose
    // their pointer before the delete, so that no loop goes on with freed memory.
    for (detail::LoopFrame& frame : detail::ThisThread().loops) {
        if (frame.window == window) frame.window = nullptr, frame.over = true;
    }
    delete window;
    window = nullptr;
}

void DISPLAY(int control, int last) { DISPLAY(nullptr, control, last); }

void DISPLAY(Window* w, int control, int last) {
    if (!w) w = TargetWindow();
    if (!w) return;
    ForControls(*w, control, last, [&](Control& c) {
        // Controls without a variable are left alone, and the screen is not told about them.
        if (!c.value.Bound()) return;
        if (c.def->kind == ControlKind::Entry) {
            // Replaces whatever the user has typed and not yet had accepted, hence the cleared
            // `edited`.
            c.shown = Format(c.picture, c.value);
            c.edited = false;
        } else if (c.def->kind == ControlKind::Option || c.def->kind == ControlKind::Check) {
            c.choice = static_cast<int>(TextToInteger(c.value.Text()));
        }
        Show(*w, c.number);
    });
}

// The pointer to member selects `enabled` or `visible`, so one loop serves all six calls below.
// Control 0 means every control, not the window: HIDE(0) hides each control.
static void SetState(Window* w, int control, int last, bool Control::*field, bool on) {
    if (!w) w = TargetWindow();
    if (!w) return;
    ForControls(*w, control, last, [&](Control& c) {
        c.*field = on;
        Show(*w, c.number);
    });
}

void ENABLE(int control, int last) { SetState(nullptr, control, last, &Control::enabled, true); }
void DISABLE(int control, int last) { SetState(nullptr, control, last, &Control::enabled, false); }
void ENABLE(Window* w, int control, int last) { SetState(w, control, last, &Control::enabled, true); }
void DISABLE(Window* w, int control, int last) { SetState(w, control, last, &Control::enabled, false); }
void UNHIDE(int control, int last) { SetState(nullptr, control, last, &Control::visible, true); }
void HIDE(int control, int last) { SetState(nullptr, control, last, &Control::visible, false); }

int CHOICE(int control) {
    Window* w = TargetWindow();
    const Control* c = w ? w->Find(control) : nullptr;
    // Reads the control's own choice, not its bound variable; 0 also stands for a missing window
    // or control.
    return c ? c->choice : 0;
}

void BEEP(int, int) { CurrentScreen().Beep(); }
void SETCURSOR(int cursor) { CurrentScreen().SetCursor(cursor); }
void PushBind(int) {}
void PopBind() {}
void UNREGISTEREVENT(Event, void*, void*, int, int, int, int) {}

std::string GetPropS(Window* window, int prop, int control, int index) {
    Window* w = window ? window : TargetWindow();
    if (!w) return "";
    if (control == 0) {
        switch (prop) {
            case PropText: return w->caption;
            case PropXPos: return std::to_string(w->x);
            case PropYPos: return std::to_string(w->y);
            case PropWidth: return std::to_string(w->w);
            case PropHeight: return std::to_string(w->h);
            case PropResizable: return Flag(w->def && w->def->resizable);
            case PropMinimized: return Flag(w->minimized);
            case PropMaximized: return Flag(w->maximized);
            case PropCompleting: return Flag(w->completing);
            default: break;
        }
    }
    Control* c = control == 0 ? nullptr : w->Find(control);
    if (control != 0 && !c) return "";
    if (c) {
        // A value the program has stored wins over those worked out below.
        auto it = c->props.find(PropKey(prop, index));
        if (it != c->props.end()) return it->second;
        switch (prop) {
            // For an entry this is the picture from its definition, not the text the user sees.
            case PropText: return c->def->kind == ControlKind::Entry ? c->def->text : c->shown;
            case PropKind: return std::to_string(KindNumber(c->def->kind));
            case PropDefault: return Flag(c->def->isDefault);
            case PropListColumns:
                return std::to_string(c->def->kind == ControlKind::List ? ParseListFormat(c->def->format).size() : 0);
            case PropListSelected: return std::to_string(present::SelectedRow(*w, control));
            default: return "";
        }
    }
    return "";
}

void SetPropS(Window* window, int prop, const std::string& value, int control, int index) {
    Window* w = window ? window : TargetWindow();
    if (!w) return;
    if (control == 0) {
        switch (prop) {
            case PropText: w->caption = value; break;
            case PropXPos: ReadCoordinate(value, w->x); break;
            case PropYPos: ReadCoordinate(value, w->y); break;
            case PropWidth: ReadCoordinate(value, w->w); break;
            case PropHeight: ReadCoordinate(value, w->h); break;
            case PropMinimized: w->minimized = TextToInteger(value) != 0; break;
            case PropMaximized: w->maximized = TextToInteger(value) != 0; break;
            // Properties not listed are ignored for a window, and the screen is not told.
            default: return;
        }
        Show(*w, 0);
        return;
    }
    Control* c = w->Find(control);
    if (!c) return;
    if (prop == PropText && c->def->kind != ControlKind::Entry) {
        c->shown = value;
    } else if (prop == PropListSelected) {
        // The program's own move: shown, but no event, which only the user's moves give.
        if (c->def->kind != ControlKind::List) return;
        // Clamped before narrowing to int: -5 becomes 0, and a huge value becomes MaxListRows.
        c->choice = static_cast<int>(std::clamp<int64_t>(TextToInteger(value), 0, present::MaxListRows));
    } else {
        // An entry's PropText lands here too. PropKey gives each property 256 slots, so an index
        // of 256 would fall on slot 0 of the next property.
        c->props[PropKey(prop, index)] = value;
        // Rows the program says have changed keep the selection within them from then on.
        if (prop == PropListRows) c->choice = present::SelectedRow(*w, control);
    }
    Show(*w, control);
}

void* GetPropV(Window* window, int prop, int control) {
    Window* w = window ? window : TargetWindow();
    Control* c = w ? w->Find(control) : nullptr;
    if (!c) return nullptr;
    auto it = c->refs.find(prop);
    // Null stands alike for a missing window or control, a property never set and one set to null.
    return it == c->refs.end() ? nullptr : it->second;
}

void SetPropV(Window* window, int prop, void* value, int control) {
    Window* w = window ? window : TargetWindow();
    Control* c = w ? w->Find(control) : nullptr;
    if (!c) return;
    // Only the pointer is kept; it is neither copied nor freed here, so the object must outlive
    // its use.
    c->refs[prop] = value;
    Show(*w, control);
}

}  // namespace rt
