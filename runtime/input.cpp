// What the user did, as a screen reports it, turned into the events the runtime delivers; and how
// an entry's typed text is read by its picture, which leaving it and completion share.
#include <algorithm>

#include "runtime/presentation.h"
#include "runtime/screen.h"
#include "runtime/typed_text.h"
#include "runtime/window_state_p.h"

namespace rt::detail {

bool AcceptEntry(Window& window, Control& control) {
    // Only typed text is read; what an unedited entry shows may be rounded or "#" and is not its value.
    const bool typed = control.edited;
    const bool accepted = !typed || Deformat(control.picture, control.shown, control.value);
    control.edited = false;
    if (typed && accepted) {
        // The value taken shows as its picture displays it ("1,000,000" for "1000000"), as it
        // does at every later display.
        if (std::string shown = Format(control.picture, control.value); shown != control.shown) {
            control.shown = std::move(shown);
            Show(window, control.number);
        }
    }
    SetRefusal(window, control, accepted ? std::string() : control.shown);
    Queue(window, {accepted ? Event::EventAccepted : Event::EventRejected, control.number});
    return accepted;
}

void SetRefusal(Window& window, Control& control, const std::string& refusedText) {
    std::string why = refusedText.empty() ? std::string() : RefusalReason(control.picture, refusedText, control.value);
    if (why == control.refusal) return;
    control.refusal = why;
    Show(window, control.number);
}

}  // namespace rt::detail

namespace rt::input {
namespace {

using detail::Queue;

// The control the user acts on, where they reach it (presentation.h): a hidden or disabled one,
// or one on a tab not selected, takes nothing.
Control* Usable(Window& window, int number) {
    Control* c = window.open ? window.Find(number) : nullptr;
    return c && present::Reachable(window, *c) ? c : nullptr;
}

// Leaving an entry the user typed into reads it first.
void LeaveFocused(Window& window) {
    if (Control* c = window.Find(window.focus); c && c->edited) detail::AcceptEntry(window, *c);
}

void SizeEvents(Window& window) {
    Queue(window, {Event::Event518});
    Queue(window, {Event::Event561});
    detail::Show(window, 0);
}

}  // namespace

void Press(Window& window, int control) {
    Control* c = Usable(window, control);
    if (!c || (c->def->kind != ControlKind::Button && c->def->kind != ControlKind::Check)) return;
    // A toolbar's button leaves the user in the control they were in (Ditto recalls that one).
    if (!(c->def->attributes & AttrNoFocus)) {
        LeaveFocused(window);
        window.focus = control;
    }
    if (c->def->standardAction == StdActionClose) {
        Queue(window, {Event::EventCloseWindow});
    } else {
        Queue(window, {Event::EventAccepted, control});
    }
}

void SetText(Window& window, int control, const std::string& text) {
    Control* c = Usable(window, control);
    if (!c || c->def->kind != ControlKind::Entry) return;
    c->shown = text;
    c->edited = true;
    window.focus = control;
}

// What was typed is read wherever the entry now is: a tab picked away from it, or the program
// disabling it meanwhile, loses nothing typed.
void Leave(Window& window, int control) {
    Control* c = window.open ? window.Find(control) : nullptr;
    if (!c || c->def->kind != ControlKind::Entry || !c->edited) return;
    detail::AcceptEntry(window, *c);
}

void Focus(Window& window, int control) {
    Control* c = Usable(window, control);
    if (!c || window.focus == control) return;
    LeaveFocused(window);
    window.focus = control;
    Queue(window, {Event::EventSelected, control});
}

void Enter(Window& window) {
    if (!window.open) return;
    if (const int list = present::ListForEnter(window); list != 0) return Activate(window, list);
    LeaveFocused(window);
    if (const int button = present::ButtonForEnter(window); button != 0) Press(window, button);
}

void ChooseRadio(Window& window, int radio) {
    Control* c = Usable(window, radio);
    if (!c || c->def->kind != ControlKind::Radio) return;
    Control* group = window.Find(c->parent);
    if (!group) return;
    LeaveFocused(window);
    int place = window.PlaceInParent(*c);
    group->choice = place;
    group->value.SetText(std::to_string(place));
    window.focus = radio;
    detail::Show(window, group->number);
    Queue(window, {Event::EventAccepted, group->number});
}

void PickTab(Window& window, int sheet, int tab) {
    Control* c = Usable(window, sheet);
    if (!c || c->choice == tab || !present::TabReachable(window, sheet, tab)) return;
    c->choice = tab;
    detail::Show(window, sheet);
    Queue(window, {Event::EventNewSelection, sheet});
}

void SelectRow(Window& window, int list, int row) {
    Control* c = Usable(window, list);
    if (!c || c->def->kind != ControlKind::List) return;
    const int count = present::ListRowCount(window, list);
    if (count == 0) return;
    row = std::clamp(row, 1, count);
    if (row == present::SelectedRow(window, list)) return;
    c->choice = row;
    detail::Show(window, list);
    Queue(window, {Event::EventNewSelection, list});
}

void Activate(Window& window, int list) {
    Control* c = Usable(window, list);
    if (!c || c->def->kind != ControlKind::List || present::SelectedRow(window, list) == 0) return;
    Queue(window, {Event::EventAccepted, list});
}

// Closing leaves the entry the user typed into, so that what was typed is read before the close
// is asked (a form that asks about unsaved changes then sees them).
void CloseBox(Window& window) {
    if (!window.open) return;
    LeaveFocused(window);
    Queue(window, {Event::EventCloseWindow});
}

void CloseAll(Window& window) {
    detail::ThisThread().closeAllHeldBy = nullptr;
    for (Window* open : detail::ThisThread().open) open->closeAllDue = open != &window;
    LeaveFocused(window);
    Queue(window, {Event::EventCloseAll});
}

void Key(Window& window, int control, int keycode) {
    Control* c = Usable(window, control);
    if (!c) return;
    auto it = c->props.find(PropKey(PropAlertKey, 255));
    if (it == c->props.end() || TextToInteger(it->second) != keycode) return;
    QueuedEvent e{Event::EventAlertKey, control};
    e.keycode = keycode;
    Queue(window, e);
}

int Accelerator(Window& window, char letter) {
    const int n = window.open ? present::AcceleratedBy(window, letter) : 0;
    const Control* c = window.Find(n);
    if (!c) return 0;
    switch (c->def->kind) {
        case ControlKind::Button:
        case ControlKind::Check: Press(window, n); break;
        case ControlKind::Radio: ChooseRadio(window, n); break;
        case ControlKind::Tab: PickTab(window, c->parent, window.PlaceInParent(*c)); break;
        default: Focus(window, present::GroupFocus(window, n)); break;
    }
    return n;
}

void Moved(Window& window, int x, int y) {
    window.x = x;
    window.y = y;
    detail::Show(window, 0);
}

void Drawn(Window& window) { window.drawn = true; }

void Sized(Window& window, int w, int h) {
    // No smaller than its controls need, however the user drags it.
    const present::Area least = present::MinimumSize(window);
    window.w = std::max(w, least.w);
    window.h = std::max(h, least.h);
    SizeEvents(window);
}

void Maximized(Window& window, bool maximized) {
    if (window.maximized == maximized) return;
    window.maximized = maximized;
    SizeEvents(window);
}

void Minimized(Window& window, bool minimized) {
    if (window.minimized == minimized) return;
    window.minimized = minimized;
    SizeEvents(window);
}

void ForceClose(Window& window) { CLOSEwindow(&window); }

void CloseUnattended(Window& window, int patience) {
    if (window.closesOffered >= patience) {
        ForceClose(window);
        return;
    }
    ++window.closesOffered;
    CloseBox(window);
}

}  // namespace rt::input
