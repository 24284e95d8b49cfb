// The user's keys and clicks on a window: the focus moved along the window's focus chain, entries
// edited, radios, tabs and list rows stepped through, and the window moved; each reported to the core.
#include <algorithm>

#include "runtime/presentation.h"
#include "runtime/screen.h"
#include "runtime/terminal/terminal_window.h"
#include "runtime/terminal/text_cells.h"

namespace rt::terminal {

bool TerminalWindow::OnScreen(const Control& c) const { return present::Shown(*window_, c); }

// The entry being left goes through input::Leave first, while the focus is still on it, and only
// then does the focus move. GroupFocus turns the wanted control into the stop that takes the
// focus, so `to` can differ from `control`.
void TerminalWindow::FocusControl(int control) {
    const int from = present::FocusedStop(*window_);
    if (const Control* c = window_->Find(from); c && c->def->kind == ControlKind::Entry) {
        Input([&](Window& w) { input::Leave(w, from); });
    }
    if (const int to = present::GroupFocus(*window_, control); window_->focus != to)
        Input([&](Window& w) { input::Focus(w, to); });
    // Starts editing afresh: a cursor_ of -1 stands for the end of the text, and replaceOnType_
    // lets the first character typed, or a Backspace, replace the whole text.
    editing_ = control;
    cursor_ = -1;
    replaceOnType_ = true;
}

void TerminalWindow::MoveFocus(int step) {
    // NextStop gives 0 when there is no stop to go to, and the focus then stays where it is.
    if (const int to = present::NextStop(*window_, step); to != 0) FocusControl(to);
}

// ---- Keys -------------------------------------------------------------------------------------

void TerminalWindow::Key(const KeyPress& key, int columns, int rows) {
    if (!window_->open) return;
    if (moving_) {
        // The arrow keys move the window a cell at a time; any other key ends the move.
        switch (key.key) {
            case Key::Left: MoveBy(-1, 0, columns, rows); break;
            case Key::Right: MoveBy(1, 0, columns, rows); break;
            case Key::Up: MoveBy(0, -1, columns, rows); break;
            case Key::Down: MoveBy(0, 1, columns, rows); break;
            default: moving_ = false; break;
        }
        return;
    }
    if (key.alt) {
        Accelerator(key);
        return;
    }
    switch (key.key) {
        case Key::Tab: MoveFocus(1); return;
        case Key::BackTab: MoveFocus(-1); return;
        case Key::Enter: Input([](Window& w) { input::Enter(w); }); return;
        case Key::Escape: Input([](Window& w) { input::CloseBox(w); }); return;
        case Key::Move: moving_ = true; return;
        case Key::CloseWindow: Input([](Window& w) { input::CloseBox(w); }); return;
        case Key::CloseAll: Input([](Window& w) { input::CloseAll(w); }); return;
        default: break;
    }
    const int focus = present::FocusedStop(*window_);
    if (key.key == Key::Control && key.character >= 1 && key.character <= 26) {
        // Ctrl with a letter: the focused control's alert key, when it is that key.
        const int code = CtrlKeyCode(static_cast<char>('A' - 1 + key.character));
        Input([&](Window& w) { input::Key(w, focus, code); });
        return;
    }
    Control* c = window_->Find(focus);
    const ControlKind kind = c ? c->def->kind : ControlKind::Prompt;
    if (kind == ControlKind::Entry) return EditEntry(*c, key);
    const int step = key.key == Key::Left || key.key == Key::Up      ? -1
                     : key.key == Key::Right || key.key == Key::Down ? 1
                                                                     : 0;
    if (kind == ControlKind::Option && step) StepRadio(*c, step);
    if (kind == ControlKind::Sheet && step) StepTab(*c, step);
    if (kind == ControlKind::List) {
        switch (key.key) {
            case Key::Up: SelectRow(focus, present::ListKey::Up); break;
            case Key::Down: SelectRow(focus, present::ListKey::Down); break;
            case Key::PageUp: SelectRow(focus, present::ListKey::PageUp); break;
            case Key::PageDown: SelectRow(focus, present::ListKey::PageDown); break;
            case Key::Home: SelectRow(focus, present::ListKey::Home); break;
            case Key::End: SelectRow(focus, present::ListKey::End); break;
            default: break;
        }
    }
    if (key.key != Key::Character) return;
    if (key.character == ' ') {
        if (kind == ControlKind::Button || kind == ControlKind::Check)
            Input([&](Window& w) { input::Press(w, focus); });
        if (kind == ControlKind::Option) {
            const int radio = present::GroupFocus(*window_, focus);
            Input([&](Window& w) { input::ChooseRadio(w, radio); });
        }
        return;
    }
    Accelerator(key);
}

// Alt with a letter, or the letter alone where the focus takes no typing.
void TerminalWindow::Accelerator(const KeyPress& key) {
    if (key.key != Key::Character || key.character >= 128) return;
    const int focus = window_->focus;
    int acted = 0;
    Input([&](Window& w) { acted = input::Accelerator(w, static_cast<char>(key.character)); });
    // The focus moved to an entry: typing there replaces its text, as after Tab.
    if (acted != 0 && window_->focus != focus) {
        editing_ = window_->focus;
        cursor_ = -1;
        replaceOnType_ = true;
    }
}

// Typed text goes to the core as it is; the core reads it when the user leaves the entry.
void TerminalWindow::EditEntry(Control& c, const KeyPress& key) {
    if (editing_ != c.number) {
        editing_ = c.number;
        cursor_ = -1;
        replaceOnType_ = true;
    }
    std::string text = c.shown;
    const int length = CharacterCount(text);
    int at = cursor_ < 0 || cursor_ > length ? length : cursor_;
    auto before = [&](int count) { return FirstCharacters(text, count); };
    auto after = [&](int count) { return LastCharacters(text, length - count); };
    switch (key.key) {
        case Key::Left: at = std::max(0, at - 1); break;
        case Key::Right: at = std::min(length, at + 1); break;
        case Key::Home: at = 0; break;
        case Key::End: at = length; break;
        case Key::Backspace:
            if (replaceOnType_) {
                text.clear();
                at = 0;
            } else if (at > 0) {
                text = before(at - 1) + after(at);
                --at;
            }
            break;
        case Key::Delete:
            if (at < length) text = before(at) + after(at + 1);
            break;
        case Key::Character:
            if (replaceOnType_) {
                text.clear();
                at = 0;
            }
            text = before(at) + Utf8(key.character) + LastCharacters(text, CharacterCount(text) - at);
            ++at;
            break;
        default: return;  // other keys type nothing
    }
    replaceOnType_ = false;
    cursor_ = at;
    if (text != c.shown) {
        const int n = c.number;
        Input([&](Window& w) { input::SetText(w, n, text); });
    }
}

void TerminalWindow::StepRadio(const Control& group, int step) {
    std::vector<int> radios;
    for (const Control& r : window_->controls) {
        if (r.def->kind == ControlKind::Radio && r.parent == group.number && present::CanTakeFocus(*window_, r))
            radios.push_back(r.number);
    }
    if (radios.empty()) return;
    auto at = std::find(radios.begin(), radios.end(), present::GroupFocus(*window_, group.number));
    int index = at == radios.end() ? 0 : static_cast<int>(at - radios.begin()) + (group.choice ? step : 0);
    const int radio = radios[std::clamp(index, 0, static_cast<int>(radios.size()) - 1)];
    Input([&](Window& w) { input::ChooseRadio(w, radio); });
}

void TerminalWindow::StepTab(const Control& sheet, int step) {
    const int n = sheet.number, tab = present::StepTab(*window_, n, step);
    Input([&](Window& w) { input::PickTab(w, n, tab); });
}

void TerminalWindow::SelectRow(int list, present::ListKey key) {
    // The list shows its rows below its header line.
    const int row = present::RowAfterKey(*window_, list, key, std::max(1, items_[list].cells.h - 1));
    Input([&](Window& w) { input::SelectRow(w, list, row); });
}

// A move of a maximized window restores it first, as on the desktop: it moves from where it
// stands at its own size, and its place is kept from then on.
void TerminalWindow::MoveBy(int dx, int dy, int columns, int rows) {
    if (window_->maximized) Input([](Window& w) { input::Maximized(w, false); });
    Cells f = NormalFrame(columns, rows);
    // The whole window stays on the terminal: 30 cells wide on 80 columns, its x runs from 0 to
    // 50. Starting from NormalFrame means that the step counts from where the window is drawn,
    // even if its stored position lies outside.
    const int x = std::clamp(f.x + dx, 0, std::max(0, columns - f.w)),
              y = std::clamp(f.y + dy, 0, std::max(0, rows - f.h));
    Input([&](Window& w) { input::Moved(w, UnitsOfColumn(x), UnitsOfRow(y)); });
}

// ---- The mouse ---------------------------------------------------------------------------------

void TerminalWindow::Mouse(const MouseReport& mouse, int columns, int rows) {
    if (!window_->open) return;
    switch (mouse.kind) {
        case MouseReport::Kind::Press: Press(mouse.x, mouse.y, columns, rows); break;
        case MouseReport::Kind::Drag:
            // The window follows a drag of its title bar.
            if (dragging_ && (mouse.x != dragX_ || mouse.y != dragY_)) {
                // Each report moves the window by the distance since the last one, so the anchor
                // has to follow: pressed at 10, a drag to 13 moves it by 3 and one to 14 by 1
                // more.
                MoveBy(mouse.x - dragX_, mouse.y - dragY_, columns, rows);
                dragX_ = mouse.x;
                dragY_ = mouse.y;
            }
            break;
        case MouseReport::Kind::Release: Release(mouse.x, mouse.y, columns, rows); break;
        case MouseReport::Kind::None: break;
    }
}

// A press takes what takes the focus at once; buttons, check boxes, radios and the close box act
// on the release over them, so that a press can still be dragged away.
void TerminalWindow::Press(int x, int y, int columns, int rows) {
    const Cells f = Frame(columns, rows);
    pressed_ = 0;
    dragging_ = false;
    if (y == f.y && x >= f.x + f.w - 1 - CloseBoxWidth && x < f.x + f.w - 1) {
        pressed_ = -1;
        return;
    }
    if (y == f.y && f.Contains(x, y)) {
        dragging_ = true;
        dragX_ = x;
        dragY_ = y;
        return;
    }
    for (const auto& [tab, cells] : tabCells_) {
        const Control* t = window_->Find(tab);
        if (!cells.Contains(x, y) || !t) continue;
        const int sheet = t->parent, place = window_->PlaceInParent(*t);
        Input([&](Window& w) { input::PickTab(w, sheet, place); });
        return;
    }
    const int n = ControlAt(x, y, columns, rows);
    const Control* c = window_->Find(n);
    if (!c) return;
    switch (c->def->kind) {
        case ControlKind::Button:
        case ControlKind::Check:
        case ControlKind::Radio: pressed_ = n; return;
        case ControlKind::Entry:
        case ControlKind::Sheet:
        case ControlKind::Option: FocusControl(n); return;
        case ControlKind::List: {
            FocusControl(n);
            // Below the frame's top line and the list's header line, the first row shown is listTop_ + 1.
            const int row = y - f.y - 1 - items_[n].shown.y - 1 + listTop_[n] + 1;
            if (row >= 1 && row <= present::ListRowCount(*window_, n))
                Input([&](Window& w) { input::SelectRow(w, n, row); });
            return;
        }
        default: break;
    }
}

void TerminalWindow::Release(int x, int y, int columns, int rows) {
    // The press is copied and cleared first, so that it is over whichever way this method returns.
    const int pressed = pressed_;
    const bool dragged = dragging_;
    pressed_ = 0;
    dragging_ = false;
    // The pointer may have moved since the last drag report; this makes up the rest of the move.
    if (dragged && (x != dragX_ || y != dragY_)) MoveBy(x - dragX_, y - dragY_, columns, rows);
    if (pressed == 0) return;
    const Cells f = Frame(columns, rows);
    if (pressed < 0) {
        if (y == f.y && x >= f.x + f.w - 1 - CloseBoxWidth && x < f.x + f.w - 1)
            Input([](Window& w) { input::CloseBox(w); });
        return;
    }
    // ControlAt also skips controls that have been hidden or disabled since the press, so those do
    // not act either. A match means the control exists, which the unchecked Find below relies on.
    if (ControlAt(x, y, columns, rows) != pressed) return;  // dragged away: nothing
    if (window_->Find(pressed)->def->kind == ControlKind::Radio)
        Input([&](Window& w) { input::ChooseRadio(w, pressed); });
    else
        Input([&](Window& w) { input::Press(w, pressed); });
}

int TerminalWindow::ControlAt(int x, int y, int columns, int rows) const {
    const Cells f = Frame(columns, rows);
    const int ix = x - f.x - 1, iy = y - f.y - 1;
    // The innermost control under the pointer that takes it: the last in definition order.
    for (auto it = window_->controls.rbegin(); it != window_->controls.rend(); ++it) {
        const ControlKind kind = it->def->kind;
        const bool takesPointer = kind != ControlKind::Prompt && kind != ControlKind::Tab &&
                                  kind != ControlKind::Image && kind != ControlKind::Line;
        if (takesPointer && present::Reachable(*window_, *it) && items_.at(it->number).shown.Contains(ix, iy))
            return it->number;
    }
    return 0;
}

}  // namespace rt::terminal
