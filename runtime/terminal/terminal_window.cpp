/*
 * Lays one runtime window out in character cells, draws it with curses and turns keys and clicks
 * into input calls on the core. The constructor works out the cells of the controls once from
 * their design units; drawing then derives from them the cells shown at the current terminal
 * width. Hit testing uses those shown cells and the tab positions left by the last drawing, so a
 * window must be drawn before it can be clicked. What the user does goes to the core through
 * Input, and Apply takes a changed control back into the layout. The core's focus may lie on a
 * radio, while the code here works with its group as one stop, so the two are converted at each
 * crossing.
 */
#include "runtime/terminal/terminal_window.h"

#include <curses.h>
#include <algorithm>
#include <cstdlib>

#include "runtime/list_format.h"
#include "runtime/messagebox.h"
#include "runtime/screen.h"
#include "runtime/terminal/glyphs.h"

namespace rt::terminal {
namespace {

const int MoveKey = KEY_F(7);  // moves the window with the arrow keys until Enter or Escape
// The cells of "[x]" in the title row. Draw places the box by this width and Click tests for it
// with the same arithmetic, so both follow a change here.
constexpr int CloseBoxWidth = 3;

bool Flag(Window& window, int prop, int control) { return TextToInteger(GetPropS(&window, prop, control)) != 0; }

// The kinds whose text may carry an accelerator letter. Apply parses the label again for these
// kinds alone, and Accelerator looks at no others.
bool IsLabelled(ControlKind kind) {
    switch (kind) {
        case ControlKind::Prompt:
        case ControlKind::Button:
        case ControlKind::Option:
        case ControlKind::Radio:
        case ControlKind::Tab:
        case ControlKind::Check: return true;
        default: return false;
    }
}

// A button shows "[ Ok ]"; the default button "< Ok >".
std::string ButtonText(const Label& label, bool isDefault) {
    // Both forms put two cells on either side of the text. NaturalWidth counts on those four, and
    // DrawControl draws the label again two cells in.
    return std::string(isDefault ? "< " : "[ ") + label.text + (isDefault ? " >" : " ]");
}

// The lines of a prompt's text within `width` cells: its own line breaks, then words wrapped.
std::vector<std::string> Wrapped(const std::string& text, int width) {
    // With a width of 7, "one two three" gives "one two" (3 + 1 + 3 fits exactly) and then
    // "three". A word wider than the width is not split but gets a line to itself, for the painter
    // to clip.
    std::vector<std::string> lines;
    std::string paragraph;
    auto flush = [&] {
        std::string line;
        std::size_t at = 0;
        while (at <= paragraph.size()) {
            std::size_t end = paragraph.find(' ', at);
            if (end == std::string::npos) end = paragraph.size();
            std::string word = paragraph.substr(at, end - at);
            // The 1 is the space that would join the word to the line; an empty line takes its
            // first word whatever the width.
            if (!line.empty() && CellCount(line) + 1 + CellCount(word) > width) {
                lines.push_back(line);
                line.clear();
            }
            line += (line.empty() ? "" : " ") + word;
            at = end + 1;
        }
        // Pushed even when empty, so a blank line between two breaks is kept and an empty text
        // still gives one line.
        lines.push_back(line);
        paragraph.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Dropped so that a carriage return with a line feed counts as one break.
        if (text[i] == '\r') continue;
        if (text[i] == '\n') {
            flush();
        } else {
            paragraph += text[i];
        }
    }
    flush();
    return lines;
}

// The width of a control whose definition gives none. The 4 is "[ " and " ]" around a button, or
// the "[x] " or "(*) " before a check or radio; an entry adds its two brackets to the picture's
// width.
int NaturalWidth(const Control& c, const Label& label) {
    switch (c.def->kind) {
        case ControlKind::Button: return CellCount(label.text) + 4;
        case ControlKind::Radio:
        case ControlKind::Check: return CellCount(label.text) + 4;
        case ControlKind::Entry: return std::max(3, c.picture.width + 2);
        case ControlKind::Image: return 3;
        default: {
            int widest = 0;
            // A width this large leaves the text's own line breaks as the practical limit, so the
            // widest line is measured unwrapped.
            for (const std::string& line : Wrapped(c.shown, 1 << 20)) widest = std::max(widest, CellCount(line));
            return std::max(1, widest);
        }
    }
}

}  // namespace

TerminalWindow::TerminalWindow(Window& window, const TerminalWindow* below, int columns, int rows) : window_(&window) {
    Place();
    // One coordinate given by the definition is enough to keep the window where the definition
    // puts it.
    if (window.def->x != Default || window.def->y != Default) return;
    // The runtime's choice, made when the window opens so that the program reads it: centred over
    // the window below, or on the terminal.
    Cells area = below ? below->Frame(columns, rows) : Cells{0, 0, columns, rows};
    Cells own = Frame(columns, rows);
    // A 40x10 frame on an 80x24 terminal opens at column 20, row 7. The offset is negative when
    // this window is larger than the one below, hence the floor at 0.
    int x = std::max(0, area.x + (area.w - own.w) / 2), y = std::max(0, area.y + (area.h - own.h) / 2);
    // The core keeps the position, and Frame reads it back from there on each use.
    input::Moved(window, UnitsOfColumn(x), UnitsOfRow(y));
}

// ---- Placing ------------------------------------------------------------------------------

void TerminalWindow::Place() {
    // The cells of the controls must be known before the two fitting steps, since a group may be
    // defined ahead of its radios and a prompt ahead of its entry.
    for (const Control& c : window_->controls) {
        Item item;
        item.label = ParseLabel(c.shown);
        item.cells = PlaceControl(c);
        items_[c.number] = item;
    }
    FitOptionGroups();
    FitPrompts();
}

Cells TerminalWindow::PlaceControl(const Control& c) const {
    const ControlDef& d = *c.def;
    const int ux = d.x == Default ? 0 : d.x, uy = d.y == Default ? 0 : d.y;
    Cells r{Column(ux), Row(uy), 0, 1};
    // A line's extent may be negative, so its box is taken from the smaller ends and counts both
    // end cells: from column 10 back to column 4 it starts at 4 and is 7 wide.
    if (d.kind == ControlKind::Line) {
        int x1 = Column(ux + (d.w == Default ? 0 : d.w)), y1 = Row(uy + (d.h == Default ? 0 : d.h));
        return Cells{std::min(r.x, x1), std::min(r.y, y1), std::abs(x1 - r.x) + 1, std::abs(y1 - r.y) + 1};
    }
    // The right edge is converted and the left one subtracted, rather than the width converted
    // alone, so that controls that touch in design units also meet in cells. Rounding may leave
    // nothing, hence at least one cell.
    r.w = d.w == Default ? NaturalWidth(c, ParseLabel(c.shown)) : std::max(1, Column(ux + d.w) - r.x);
    r.h = d.h == Default ? 1 : std::max(1, Row(uy + d.h) - r.y);
    return r;
}

// An option group the definition leaves to the runtime holds its radios and its title.
void TerminalWindow::FitOptionGroups() {
    for (const Control& g : window_->controls) {
        if (g.def->kind != ControlKind::Option) continue;
        Cells& group = items_[g.number].cells;
        // The 5 is the title's surroundings: the left corner, one cell of frame, a blank on either
        // side and the right corner. "Size" therefore needs 9 cells. Two rows are the top and
        // bottom of the frame.
        int right = group.x + CellCount(items_[g.number].label.text) + 5, bottom = group.y + 2;
        for (const Control& r : window_->controls) {
            if (r.parent != g.number) continue;
            const Cells& radio = items_[r.number].cells;
            // These are exclusive ends: beyond the radio comes one blank column and the frame, but
            // below it the frame directly.
            right = std::max(right, radio.x + radio.w + 2);
            bottom = std::max(bottom, radio.y + radio.h + 1);
        }
        if (g.def->w == Default) group.w = right - group.x;
        if (g.def->h == Default) group.h = bottom - group.y;
        // Applies to a height the definition gives as well: rounding to rows may otherwise put the
        // lower frame across the last radio.
        group.h = std::max(group.h, bottom - group.y);
    }
}

// A prompt that labels an entry ends before it: where its text runs into the entry it moves left,
// as far as the left edge of what it lies in.
void TerminalWindow::FitPrompts() {
    for (const Control& p : window_->controls) {
        const std::string& name = p.def->name;
        // The length is tested first because the subtraction is unsigned and would wrap round for
        // a shorter name.
        if (p.def->kind != ControlKind::Prompt || name.size() < 7 || name.compare(name.size() - 7, 7, ":PROMPT") != 0)
            continue;
        for (const Control& e : window_->controls) {
            if (e.def->name != name.substr(0, name.size() - 7)) continue;
            Cells& prompt = items_[p.number].cells;
            const Cells& entry = items_[e.number].cells;
            // A prompt that ends right against the entry is moved too, so that a blank cell parts
            // them.
            if (prompt.y != entry.y || prompt.x >= entry.x || prompt.x + prompt.w < entry.x) continue;
            // On a tab the limit is the first column inside the sheet's frame; elsewhere it is the
            // window's first column.
            int left = 0;
            if (const Control* tab = window_->Find(p.parent); tab && tab->def->kind == ControlKind::Tab) {
                left = items_[tab->parent].cells.x + 1;
            }
            // With the entry at column 12 and a prompt of 9 cells at column 4, the prompt moves to
            // 12 - 1 - 9 = 2.
            prompt.x = std::max(left, entry.x - 1 - prompt.w);
        }
    }
}

// A window wider than the terminal is shown at the terminal's width: a control that would reach
// past the right edge moves left to end there (a list narrows instead: its last columns go).
void TerminalWindow::FitInto(int width) {
    // The cells from Place stay untouched and the shown ones are made anew at each drawing, so a
    // terminal that grows again gets the full layout back. At width 78, a button 12 wide at column
    // 70 is shown at 66, while a list there is cut to 8 cells.
    for (auto& [number, item] : items_) {
        item.shown = item.cells;
        if (item.cells.x + item.cells.w <= width) continue;
        const Control* c = window_->Find(number);
        if (c && c->def->kind == ControlKind::List) {
            item.shown.w = std::max(1, width - item.cells.x);
        } else {
            item.shown.x = std::max(0, width - item.cells.w);
        }
    }
}

Cells TerminalWindow::Frame(int columns, int rows) const {
    // The window's size is that of its inside; the 2 is the frame on both sides.
    Cells f{Column(window_->x), Row(window_->y), Column(window_->w) + 2, Row(window_->h) + 2};
    f.w = std::min(f.w, columns);
    f.h = std::min(f.h, rows);
    // The size is cut before the position because std::clamp needs its lower bound not to exceed
    // its upper one. The core's own position is not changed by this.
    f.x = std::clamp(f.x, 0, columns - f.w);
    f.y = std::clamp(f.y, 0, rows - f.h);
    return f;
}

void TerminalWindow::Apply(int control) {
    if (!window_) return;
    Control* c = window_->Find(control);
    if (!c) return;
    if (IsLabelled(c->def->kind)) {
        items_[control].label = ParseLabel(c->shown);
        // A button without a defined width follows its new text.
        if (c->def->kind == ControlKind::Button && c->def->w == Default) items_[control].cells = PlaceControl(*c);
    }
    // The old cursor may lie outside the new text, so it goes back to -1, the end of the text, and
    // the next character typed replaces the whole.
    if (control == editing_) {
        cursor_ = -1;
        replaceOnType_ = true;
    }
}

// ---- Focus ------------------------------------------------------------------------------------

bool TerminalWindow::OnScreen(const Control& c) const {
    // A control shows when it and the chain of parents above it are visible, and each tab in that
    // chain is its sheet's chosen one. A tab asked about itself is not held to that last test, so
    // the accelerator of a tab not chosen still works.
    if (!c.visible) return false;
    const Control* parent = window_->Find(c.parent);
    // A control that is its own parent counts as top level; without this test the recursion would
    // not end.
    if (!parent || parent == &c) return true;
    if (parent->def->kind == ControlKind::Tab) {
        const Control* sheet = window_->Find(parent->parent);
        if (!sheet || sheet->choice != window_->PlaceInParent(*parent)) return false;
    }
    return OnScreen(*parent);
}

// Definition order, leaving out entries that skip the Tab order; a group is one stop.
std::vector<int> TerminalWindow::FocusStops() const {
    // Radios are left out because their group stands for them, with the arrow keys moving inside
    // it.
    std::vector<int> stops;
    for (const Control& c : window_->controls) {
        if (!OnScreen(c) || !c.enabled) continue;
        switch (c.def->kind) {
            case ControlKind::Entry:
                if (!(c.def->attributes & AttrSkip)) stops.push_back(c.number);
                break;
            case ControlKind::Button:
            case ControlKind::Check:
            case ControlKind::Option:
            case ControlKind::Sheet:
            case ControlKind::List: stops.push_back(c.number); break;
            default: break;
        }
    }
    return stops;
}

// The way from the core's focus to a stop; ReportedFocus is the way back.
int TerminalWindow::StopOf(int control) const {
    const Control* c = window_->Find(control);
    if (c && c->def->kind == ControlKind::Radio) return c->parent;
    return control;
}

// The core's focus where it can be shown; else, as for a prompt, the next stop after it.
int TerminalWindow::ShownFocus() const {
    const int focus = StopOf(window_->focus);
    const Control* c = window_->Find(focus);
    if (c && OnScreen(*c) && c->enabled && c->def->kind != ControlKind::Prompt && c->def->kind != ControlKind::Tab &&
        c->def->kind != ControlKind::Image && c->def->kind != ControlKind::Line) {
        return focus;
    }
    // The next stop in definition order (control numbers need not follow it).
    std::vector<int> stops = FocusStops();
    // The flag is set after the test, so the stop found lies behind the focus and is not the focus
    // itself. When none follows, or the focus is not in this window, the first stop serves; 0
    // means there is no stop.
    bool after = false;
    for (const Control& each : window_->controls) {
        if (after && std::find(stops.begin(), stops.end(), each.number) != stops.end()) return each.number;
        after = after || each.number == focus;
    }
    return stops.empty() ? 0 : stops.front();
}

// A group's focus is its chosen radio, or its first.
int TerminalWindow::ReportedFocus(int stop) const {
    const Control* c = window_->Find(stop);
    if (!c || c->def->kind != ControlKind::Option) return stop;
    // A choice that matches no radio gives the first one, and a group without radios answers with
    // its own number.
    int first = 0;
    for (const Control& r : window_->controls) {
        if (r.def->kind != ControlKind::Radio || r.parent != stop) continue;
        if (!first) first = r.number;
        if (window_->PlaceInParent(r) == c->choice) return r.number;
    }
    return first ? first : stop;
}

void TerminalWindow::FocusControl(int control) {
    // The entry is left before the focus moves, because leaving is when the core reads the typed
    // text.
    const int from = ShownFocus();
    if (const Control* c = window_->Find(from); c && c->def->kind == ControlKind::Entry) {
        Input([&](Window& w) { input::Leave(w, from); });
    }
    if (const int to = ReportedFocus(control); window_->focus != to) Input([&](Window& w) { input::Focus(w, to); });
    // Holds the stop, not the radio reported to the core, since EditEntry compares it with the
    // control that has the shown focus.
    editing_ = control;
    cursor_ = -1;
    replaceOnType_ = true;
}

void TerminalWindow::MoveFocus(int step) {
    std::vector<int> stops = FocusStops();
    if (stops.empty()) return;
    auto at = std::find(stops.begin(), stops.end(), ShownFocus());
    int index = at == stops.end() ? 0 : static_cast<int>(at - stops.begin());
    int n = static_cast<int>(stops.size());
    // In C++ the remainder of a negative number is negative, so n is added and the remainder taken
    // again: from index 0 of 4, step -1 gives (-1 + 4) % 4 = 3, the last stop.
    FocusControl(stops[((index + step) % n + n) % n]);
}

// ---- Keys -------------------------------------------------------------------------------------

void TerminalWindow::Key(const KeyPress& key, int columns, int rows) {
    if (!window_ || !window_->open) return;
    // While the window is being moved it takes the keys before anything else, and the key that
    // ends the move has no further effect.
    if (moving_) {
        if (key.function && key.code == KEY_LEFT)
            MoveBy(-1, 0, columns, rows);
        else if (key.function && key.code == KEY_RIGHT)
            MoveBy(1, 0, columns, rows);
        else if (key.function && key.code == KEY_UP)
            MoveBy(0, -1, columns, rows);
        else if (key.function && key.code == KEY_DOWN)
            MoveBy(0, 1, columns, rows);
        else
            moving_ = false;  // Enter, Escape or any other key ends the move
        return;
    }
    const int focus = ShownFocus();
    Control* c = window_->Find(focus);
    // Without a focus the kind is Prompt, which none of the branches below acts on. So c is
    // dereferenced only where a control was found.
    const ControlKind kind = c ? c->def->kind : ControlKind::Prompt;
    // Curses key codes and characters share one number range: in ncurses KEY_LEFT is 260, which is
    // also the character U+0104. The flag tells them apart, so test it before the code.
    if (key.function) {
        switch (key.code) {
            case KEY_BTAB: MoveFocus(-1); return;
            case KEY_ENTER: PressDefault(); return;
            default: break;
        }
        if (key.code == MoveKey) {
            moving_ = true;
            return;
        }
        // The arrows, Home and End belong to the text here, so this comes before they are given a
        // meaning for groups, sheets and lists.
        if (kind == ControlKind::Entry) return EditEntry(*c, key);
        const int step = key.code == KEY_LEFT || key.code == KEY_UP      ? -1
                         : key.code == KEY_RIGHT || key.code == KEY_DOWN ? 1
                                                                         : 0;
        if (kind == ControlKind::Option && step) StepRadio(*c, step);
        if (kind == ControlKind::Sheet && step) StepTab(*c, step);
        if (kind == ControlKind::List) {
            // One row less than the records in view, so a row of the old page stays visible: a
            // height of 10 is a header and 9 records, and a page is 8.
            const int page = std::max(1, items_[focus].cells.h - 2);
            if (key.code == KEY_UP || key.code == KEY_DOWN) StepList(*c, step);
            if (key.code == KEY_PPAGE) StepList(*c, -page);
            if (key.code == KEY_NPAGE) StepList(*c, page);
            // Steps far enough to reach either end, where StepList stops them; its count is capped
            // at the same number.
            if (key.code == KEY_HOME) StepList(*c, -1000000);
            if (key.code == KEY_END) StepList(*c, 1000000);
        }
        return;
    }
    // An Alt key ends here whether or not a control has its letter, so it is not typed into an
    // entry.
    if (key.alt) {
        Accelerator(key);
        return;
    }
    // The two shortcuts are tested before the entry gets the key, so they work while text is being
    // edited.
    if (key.code == CtrlKey(input::CloseWindowShortcut)) {
        Input([](Window& w) { input::CloseBox(w); });
        return;
    }
    if (key.code == CtrlKey(input::CloseAllShortcut)) {
        Input([](Window& w) { input::CloseAll(w); });
        return;
    }
    switch (key.code) {
        case KeyTab: MoveFocus(1); return;
        case KeyEscape: Input([](Window& w) { input::CloseBox(w); }); return;
        case KeyEnter:
        case KeyReturn:
            // Enter acts on a focused button or check itself; from any other control it goes to
            // the default button.
            if (kind == ControlKind::Button || kind == ControlKind::Check) {
                Input([&](Window& w) { input::Press(w, focus); });
            } else {
                PressDefault();
            }
            return;
        default: break;
    }
    // Comes before the space and the plain letters below, which in an entry are text and elsewhere
    // press, choose or act as accelerators without Alt.
    if (kind == ControlKind::Entry) return EditEntry(*c, key);
    if (key.code == KeySpace) {
        if (kind == ControlKind::Button || kind == ControlKind::Check)
            Input([&](Window& w) { input::Press(w, focus); });
        if (kind == ControlKind::Option) {
            // Space picks the first radio of a group that has no choice yet.
            const int radio = ReportedFocus(focus);
            Input([&](Window& w) { input::ChooseRadio(w, radio); });
        }
        return;
    }
    Accelerator(key);
}

bool TerminalWindow::Accelerator(const KeyPress& key) {
    // The first match in definition order takes the key, so of two controls with one letter the
    // later is reached when the earlier is disabled or off the screen.
    for (const Control& c : window_->controls) {
        if (!IsLabelled(c.def->kind) || !IsLetter(key, items_[c.number].label.letter) || !OnScreen(c) || !c.enabled)
            continue;
        const int n = c.number;
        switch (c.def->kind) {
            case ControlKind::Button:
            case ControlKind::Check: Input([&](Window& w) { input::Press(w, n); }); return true;
            case ControlKind::Radio: Input([&](Window& w) { input::ChooseRadio(w, n); }); return true;
            case ControlKind::Tab: {
                const int sheet = c.parent, place = window_->PlaceInParent(c);
                Input([&](Window& w) { input::PickTab(w, sheet, place); });
                return true;
            }
            case ControlKind::Option: FocusControl(n); return true;
            case ControlKind::Prompt: {
                // A prompt named after an entry is its label: its accelerator focuses the entry.
                const std::string& name = c.def->name;
                for (const Control& e : window_->controls) {
                    if (name == e.def->name + ":PROMPT" && OnScreen(e) && e.enabled) {
                        FocusControl(e.number);
                        return true;
                    }
                }
                // Leaves just the switch: a prompt without an entry that can take the focus lets
                // the search go on to later controls.
                break;
            }
            default: break;
        }
    }
    return false;
}

// Enter leaves the entry (even with text the picture may refuse) and presses the default button.
void TerminalWindow::PressDefault() {
    const int focus = ShownFocus();
    // Leaving comes before the press, so the core has read the entry by the time the button acts.
    if (const Control* c = window_->Find(focus); c && c->def->kind == ControlKind::Entry) {
        Input([&](Window& w) { input::Leave(w, focus); });
    }
    for (const Control& c : window_->controls) {
        if (c.def->kind != ControlKind::Button || !OnScreen(c) || !c.enabled || !Flag(*window_, PropDefault, c.number))
            continue;
        const int n = c.number;
        Input([&](Window& w) { input::Press(w, n); });
        // One button is pressed at most, and the controls are not walked any further after the
        // core has acted.
        return;
    }
}

// Typed text goes to the core as it is; the core reads it when the user leaves the entry.
void TerminalWindow::EditEntry(Control& c, const KeyPress& key) {
    // The focus may have come from the core without passing through FocusControl, so editing
    // starts afresh here: cursor at the end, first character replaces the text.
    if (editing_ != c.number) {
        editing_ = c.number;
        cursor_ = -1;
        replaceOnType_ = true;
    }
    std::string text = c.shown;
    const int length = CellCount(text);
    // Positions count cells, not bytes. Both -1 and a place beyond a text that has become shorter
    // mean its end.
    int at = cursor_ < 0 || cursor_ > length ? length : cursor_;
    auto before = [&](int cells) { return FirstCells(text, cells); };
    // Everything from the given cell on. Backspace at 2 in "abcd" joins before(1), "a", and
    // after(2), "cd".
    auto after = [&](int cells) { return LastCells(text, length - cells); };
    if (key.function) {
        switch (key.code) {
            case KEY_LEFT: at = std::max(0, at - 1); break;
            case KEY_RIGHT: at = std::min(length, at + 1); break;
            case KEY_HOME: at = 0; break;
            case KEY_END: at = length; break;
            case KEY_BACKSPACE:
                // Before any other editing key, Backspace clears the whole text, just as a typed
                // character would replace it.
                if (replaceOnType_) {
                    text.clear();
                    at = 0;
                } else if (at > 0) {
                    text = before(at - 1) + after(at);
                    --at;
                }
                break;
            case KEY_DC:
                if (at < length) text = before(at) + after(at + 1);
                break;
            // Returns before the state below is touched, so an unused key such as Up leaves the
            // pending replacement in place.
            default: return;
        }
    } else if (key.code == 127 || key.code == 8) {
        // Terminals may send Backspace as character 127 or 8; it is passed on as the function key,
        // which ends the recursion at once.
        return EditEntry(c, KeyPress{KEY_BACKSPACE, true});
    } else if (key.code >= 32) {
        if (replaceOnType_) {
            text.clear();
            at = 0;
        }
        // The tail is counted from the text as it is now, because `length`, which after() uses,
        // still belongs to the text before it was cleared.
        text = before(at) + Utf8(key.code) + LastCells(text, CellCount(text) - at);
        ++at;
    } else {
        return;  // other control characters type nothing
    }
    // Any key that edits or moves the cursor ends the replacement, so pressing Left first keeps
    // the old text for correction.
    replaceOnType_ = false;
    cursor_ = at;
    // Cursor movement alone is not reported to the core.
    if (text != c.shown) {
        const int n = c.number;
        Input([&](Window& w) { input::SetText(w, n, text); });
    }
}

void TerminalWindow::StepRadio(const Control& group, int step) {
    std::vector<int> radios;
    for (const Control& r : window_->controls) {
        if (r.def->kind == ControlKind::Radio && r.parent == group.number && OnScreen(r) && r.enabled)
            radios.push_back(r.number);
    }
    if (radios.empty()) return;
    auto at = std::find(radios.begin(), radios.end(), ReportedFocus(group.number));
    // With no choice made, the first arrow key chooses a radio without stepping past it. Otherwise
    // the step counts from the chosen one.
    int index = at == radios.end() ? 0 : static_cast<int>(at - radios.begin()) + (group.choice ? step : 0);
    // The ends hold and do not wrap round: Down on the last of three radios chooses the third
    // again.
    const int radio = radios[std::clamp(index, 0, static_cast<int>(radios.size()) - 1)];
    Input([&](Window& w) { input::ChooseRadio(w, radio); });
}

void TerminalWindow::StepTab(const Control& sheet, int step) {
    const int count = window_->TabCount(sheet.number);
    // Tabs count from 1. The inner max keeps the bounds in order for a sheet that has no tabs.
    const int tab = std::clamp(sheet.choice + step, 1, std::max(1, count));
    const int n = sheet.number;
    Input([&](Window& w) { input::PickTab(w, n, tab); });
}

void TerminalWindow::StepList(Control& list, int step) {
    // Asking for row -1 gives the number of records. The cap also keeps the sum of row and step
    // below within an int for the large steps of Home and End.
    const int count = static_cast<int>(std::clamp<int64_t>(TextToInteger(Ask(list.number, -1, 0)), 0, 1000000));
    int& row = listRow_[list.number];
    // Rows count from 1, and 0 stands for no row, so the first step down in a fresh list lands on
    // row 1.
    row = count == 0 ? 0 : std::clamp(row + step, 1, count);
}

void TerminalWindow::MoveBy(int dx, int dy, int columns, int rows) {
    // Starts from the frame as shown, not from the core's position. A window 40 wide stored at
    // column 90 is shown at 40 on 80 columns, and one step left gives 39 instead of an unseen move
    // to 89.
    Cells f = Frame(columns, rows);
    const int x = std::clamp(f.x + dx, 0, std::max(0, columns - f.w)),
              y = std::clamp(f.y + dy, 0, std::max(0, rows - f.h));
    Input([&](Window& w) { input::Moved(w, UnitsOfColumn(x), UnitsOfRow(y)); });
}

// ---- The mouse ---------------------------------------------------------------------------------

void TerminalWindow::Click(int x, int y, bool pressed, int columns, int rows) {
    if (!window_ || !window_->open) return;
    const Cells f = Frame(columns, rows);
    // A release has no other use than to end a drag, and the window moves once, by the whole
    // distance, rather than along with the pointer.
    if (!pressed) {
        // A drag of the title bar moves the window.
        if (dragging_ && (x != dragX_ || y != dragY_)) MoveBy(x - dragX_, y - dragY_, columns, rows);
        dragging_ = false;
        return;
    }
    // In a frame 40 wide at column 0 the box covers columns 36 to 38, with the corner at 39. It
    // lies in the title row, so it is tested before the drag.
    if (y == f.y && x >= f.x + f.w - 1 - CloseBoxWidth && x < f.x + f.w - 1) {
        Input([](Window& w) { input::CloseBox(w); });
        return;
    }
    if (y == f.y && f.Contains(x, y)) {
        dragging_ = true;
        dragX_ = x;
        dragY_ = y;
        return;
    }
    // These cells are in terminal coordinates, unlike the controls' own. The tabs lie on the
    // sheet's top frame, so they come first, or the sheet would take the click as its own.
    for (const auto& [tab, cells] : tabCells_) {
        const Control* t = window_->Find(tab);
        if (!cells.Contains(x, y) || !t) continue;
        const int sheet = t->parent, place = window_->PlaceInParent(*t);
        Input([&](Window& w) { input::PickTab(w, sheet, place); });
        return;
    }
    // The controls' shown cells count from inside the frame, so its one cell is taken off.
    const int ix = x - f.x - 1, iy = y - f.y - 1;
    // The innermost control under the pointer: the last in definition order.
    for (auto it = window_->controls.rbegin(); it != window_->controls.rend(); ++it) {
        const Control& c = *it;
        if (!OnScreen(c) || !c.enabled || !items_[c.number].shown.Contains(ix, iy)) continue;
        const int n = c.number;
        switch (c.def->kind) {
            case ControlKind::Button:
            case ControlKind::Check: Input([&](Window& w) { input::Press(w, n); }); return;
            case ControlKind::Radio: Input([&](Window& w) { input::ChooseRadio(w, n); }); return;
            case ControlKind::Entry:
            case ControlKind::Sheet:
            case ControlKind::Option: FocusControl(n); return;
            case ControlKind::List: {
                FocusControl(n);
                const int row = iy - items_[n].shown.y - 1 + listTop_[n];
                if (row >= 1) StepList(*window_->Find(n), row - listRow_[n]);
                return;
            }
            // Prompts, lines and images let the click through to what lies beneath them, such as
            // the group around them.
            default: break;
        }
    }
}

// ---- Drawing ------------------------------------------------------------------------------------

std::string TerminalWindow::Ask(int control, int32_t row, int16_t column) const {
    // Rows from 1 ask for a record's text in a column counted from 1; -1 asks for the number of
    // records and -2 for the number of columns. A list without a query function gives empty text.
    auto query = reinterpret_cast<ListQuery>(GetPropV(window_, PropListQuery, control));
    void* object = GetPropV(window_, PropListObject, control);
    return query ? query(object, row, column) : "";
}

void TerminalWindow::Draw(int columns, int rows, bool active) {
    if (!window_) return;
    // DrawSheet enters the tabs again as it draws them, so tabs of a sheet no longer on the screen
    // cannot be clicked.
    tabCells_.clear();
    const Cells f = Frame(columns, rows);
    const Painter screen(Cells{0, 0, columns, rows});
    const Painter p = screen.Within(f);
    const int frameAttributes = active ? A_BOLD : A_DIM;
    p.Fill(f, ColourOf(PairWindow));
    p.Frame(f, frameAttributes | ColourOf(PairWindow));
    std::string title = " " + (moving_ ? std::string("Move: arrow keys, Enter ends") : window_->caption) + " ";
    // The title starts two cells in and stops one cell short of the close box: in a frame 40 wide
    // it may fill columns 2 to 34, leaving the frame at 35.
    p.Text(f.x + 2, f.y, FirstCells(title, std::max(0, f.w - 4 - CloseBoxWidth)),
           frameAttributes | ColourOf(active ? PairTitle : PairWindow));
    p.Text(f.x + f.w - 1 - CloseBoxWidth, f.y, "[x]", frameAttributes | ColourOf(PairWindow));
    const Painter inner = p.Within(Cells{f.x + 1, f.y + 1, f.w - 2, f.h - 2});
    // Must come before the controls are drawn, since DrawControl and later Click read the shown
    // cells it sets.
    FitInto(f.w - 2);
    // No control is marked as focused in a window that does not take input.
    const int focus = active ? ShownFocus() : -1;
    for (const Control& c : window_->controls) {
        if (OnScreen(c)) DrawControl(inner, f.x + 1, f.y + 1, c, focus);
    }
    // Why the user's text was refused, beside the entry, over what lies below it.
    for (const Control& c : window_->controls) {
        // A pass of its own after the controls, as one drawn later would otherwise cover the
        // message.
        if (c.def->kind != ControlKind::Entry || c.refusal.empty() || !OnScreen(c)) continue;
        const Cells& r = items_[c.number].shown;
        inner.Text(f.x + 1 + r.x, f.y + 1 + r.y + r.h, "! " + c.refusal, A_BOLD | ColourOf(PairRefusal));
    }
    // Placing the cursor is the last step because curses leaves it where the last output ended.
    if (active && !moving_) {
        if (const Control* c = window_->Find(focus); c && c->def->kind == ControlKind::Entry) {
            const Cells& r = items_[c->number].shown;
            const int length = CellCount(c->shown);
            const bool right = c->picture.kind == Picture::Kind::Number;
            // Numbers stand at the right: in an entry 12 wide, 4 digits begin at cell 12 - 1 - 4 =
            // 7 and end before the bracket at 11. Other text begins behind the left bracket.
            const int shownFrom = right ? r.w - 1 - std::min(length, r.w - 2) : 1;
            const int at = editing_ == c->number && cursor_ >= 0 ? std::min(cursor_, length) : length;
            move(f.y + 1 + r.y, std::min(f.x + 1 + r.x + shownFrom + std::min(at, r.w - 2), columns - 1));
            curs_set(1);
            return;
        }
    }
    curs_set(0);
}

void TerminalWindow::DrawControl(const Painter& p, int ox, int oy, const Control& c, int focus) {
    const bool focused = c.number == focus;
    const Item& item = items_[c.number];
    // From here on the cells are in terminal coordinates: ox and oy are the first cell inside the
    // window's frame.
    const Cells r{ox + item.shown.x, oy + item.shown.y, item.shown.w, item.shown.h};
    const int base = ColourOf(PairWindow) | (c.enabled ? 0 : A_DIM);
    const int focusAttributes = focused ? A_REVERSE : 0;
    switch (c.def->kind) {
        case ControlKind::Prompt: {
            std::vector<std::string> lines = Wrapped(c.shown, r.w);
            const Painter clip = p.Within(r);
            // Wrapped lines are parsed one by one and drawn as plain label text; DrawLabel handles
            // the case where the whole prompt is a single line of its natural width.
            if (c.def->w != Default || lines.size() > 1) {
                for (std::size_t i = 0; i < lines.size(); ++i)
                    clip.Text(r.x, r.y + static_cast<int>(i), ParseLabel(lines[i]).text, base);
            } else {
                DrawLabel(clip, r.x, r.y, item.label, base);
            }
            break;
        }
        case ControlKind::Entry: DrawEntry(p, r, c, focused); break;
        case ControlKind::Button: {
            const bool isDefault = Flag(*window_, PropDefault, c.number);
            const std::string text = ButtonText(item.label, isDefault);
            p.Text(r.x, r.y, text, base | focusAttributes | (isDefault ? A_BOLD : 0));
            // Drawn over the text just written, two cells in, past the opening mark, so the
            // label's letter is treated as in the other controls.
            DrawLabel(p, r.x + 2, r.y, item.label, base | focusAttributes | (isDefault ? A_BOLD : 0));
            break;
        }
        case ControlKind::Check:
            p.Text(r.x, r.y, c.choice ? "[x] " : "[ ] ", base | focusAttributes);
            DrawLabel(p, r.x + 4, r.y, item.label, base);
            break;
        case ControlKind::Option:
            p.Frame(r, base);
            p.Text(r.x + 2, r.y, " " + item.label.text + " ", base | (focused ? A_BOLD : 0));
            break;
        case ControlKind::Radio: {
            const Control* group = window_->Find(c.parent);
            const bool chosen = group && group->choice == window_->PlaceInParent(c);
            // The focus is on the group, but it is shown on the radio that Space would choose.
            const bool groupFocused = group && focus == group->number && ReportedFocus(group->number) == c.number;
            p.Text(r.x, r.y, chosen ? "(*) " : "( ) ", base | (groupFocused ? A_REVERSE : 0));
            DrawLabel(p, r.x + 4, r.y, item.label, base);
            break;
        }
        case ControlKind::Sheet: DrawSheet(p, r, c, focused); break;
        case ControlKind::Tab: break;  // drawn by its sheet
        case ControlKind::List: DrawList(p, r, c, focused); break;
        case ControlKind::Image: {
            std::string symbol = StockSymbol(StockIconNumber(c.shown));
            if (!symbol.empty())
                p.Text(r.x + std::max(0, (r.w - 3) / 2), r.y + std::max(0, (r.h - 1) / 2), symbol, base | A_BOLD);
            break;
        }
        // Takes the origin instead of the box, which no longer tells which way the line runs.
        case ControlKind::Line: DrawLine(p, ox, oy, c); break;
    }
}

void TerminalWindow::DrawEntry(const Painter& p, Cells r, const Control& c, bool focused) {
    const int room = std::max(0, r.w - 2);
    // The end of a long text is what stays in view, as that is where typing begins. The pad cannot
    // be negative, since the text is cut to the room first.
    const std::string text = LastCells(c.shown, room);
    const int pad = room - CellCount(text);
    const bool right = c.picture.kind == Picture::Kind::Number;
    const std::string field = right ? std::string(pad, ' ') + text : text + std::string(pad, ' ');
    const int attributes = ColourOf(PairWindow) | (c.enabled ? 0 : A_DIM);
    p.Text(r.x, r.y, "[", attributes);
    p.Text(r.x + 1, r.y, field, attributes | A_UNDERLINE | (focused ? A_BOLD : 0));
    p.Text(r.x + r.w - 1, r.y, "]", attributes);
}

// The sheet's frame carries its tabs; the chosen one in brackets.
void TerminalWindow::DrawSheet(const Painter& p, Cells r, const Control& c, bool focused) {
    const int base = ColourOf(PairWindow) | (c.enabled ? 0 : A_DIM);
    p.Frame(r, base);
    int x = r.x + 1;
    for (const Control& t : window_->controls) {
        if (t.def->kind != ControlKind::Tab || t.parent != c.number || !t.visible) continue;
        const bool chosen = c.choice == window_->PlaceInParent(t);
        const Label& label = items_[t.number].label;
        // Blanks take the place of the brackets on the other tabs, so the tabs keep their places
        // when the choice changes.
        const std::string text = (chosen ? "[" : " ") + label.text + (chosen ? "]" : " ");
        p.Text(x, r.y, text,
               base | (chosen ? A_BOLD : 0) | (chosen && focused ? A_REVERSE : 0) | (t.enabled ? 0 : A_DIM));
        // Kept for Click, in terminal coordinates.
        tabCells_[t.number] = Cells{x, r.y, CellCount(text), 1};
        x += CellCount(text);
    }
}

void TerminalWindow::DrawList(const Painter& p, Cells r, const Control& c, bool focused) {
    const int base = ColourOf(PairWindow);
    const Painter clip = p.Within(r);
    std::vector<ListColumn> columns = ParseListFormat(c.def->format);
    // A format that names no columns leaves their number to the query, at most 64, and they share
    // the width evenly: 4 columns in 40 cells get 10 each.
    if (columns.empty()) {
        const int count = static_cast<int>(std::clamp<int64_t>(TextToInteger(Ask(c.number, -2, 0)), 0, 64));
        for (int i = 0; i < count; ++i)
            columns.push_back(ListColumn{UnitsOfColumn(std::max(1, r.w / std::max(1, count)))});
    }
    const int count = static_cast<int>(std::clamp<int64_t>(TextToInteger(Ask(c.number, -1, 0)), 0, 1000000));
    const int shownRows = std::max(0, r.h - 1);
    int& row = listRow_[c.number];
    int& top = listTop_[c.number];
    // The number of records may have changed since the last drawing. A row past the end comes back
    // to the last one, and a list that has gained its first records starts on row 1.
    row = count == 0 ? 0 : std::clamp(row == 0 ? 1 : row, 1, count);
    // Records top + 1 to top + shownRows are in view. With 5 rows and top 0, moving to row 6 makes
    // top 1; the scroll is no longer than needed to show the row.
    if (row > 0 && row <= top) top = row - 1;
    if (row > top + shownRows) top = row - shownRows;
    // After records have gone, pulls the list back so that the space is filled while there are
    // enough to fill it.
    top = std::clamp(top, 0, std::max(0, count - shownRows));
    auto cell = [&](int x, int y, const std::string& text, int width, char align, int attributes) {
        // One cell of the width is kept blank to part the columns. "Total" aligned right in 10
        // cells gets 4 blanks before it and 1 after it; centred, it gets 2 and 3.
        std::string shown = FirstCells(text, std::max(0, width - 1));
        const int pad = std::max(0, width - 1 - CellCount(shown));
        const int left = align == 'R' || align == 'D' ? pad : align == 'C' ? pad / 2 : 0;
        clip.Text(x, y, std::string(left, ' ') + shown + std::string(pad - left + 1, ' '), attributes);
    };
    int x = r.x;
    for (const ListColumn& column : columns) {
        const int width = std::max(1, Column(column.width));
        cell(x, r.y, column.header, width, 'L', base | A_BOLD | A_UNDERLINE);
        for (int i = 0; i < shownRows && top + i < count; ++i) {
            const int n = top + i + 1;
            // The column's number, from 1, comes from its address in the vector, so the loop
            // variable must remain a reference.
            const int16_t index = static_cast<int16_t>(&column - columns.data() + 1);
            cell(x, r.y + 1 + i, Ask(c.number, n, index), width, column.align,
                 base | (n == row && focused ? A_REVERSE : 0));
        }
        x += width;
    }
    // Rows beyond the list's height are there to scroll to: the last column marks it.
    if (count > shownRows) {
        // The blank clears whatever column text ended up in this cell when there is nothing to
        // scroll to on that side.
        clip.Text(r.x + r.w - 1, r.y + 1, top > 0 ? "^" : " ", base | A_BOLD);
        clip.Text(r.x + r.w - 1, r.y + r.h - 1, top + shownRows < count ? "v" : " ", base | A_BOLD);
    }
}

void TerminalWindow::DrawLine(const Painter& p, int ox, int oy, const Control& c) {
    const ControlDef& d = *c.def;
    const int ux = d.x == Default ? 0 : d.x, uy = d.y == Default ? 0 : d.y;
    const int x0 = Column(ux), y0 = Row(uy);
    const int x1 = Column(ux + (d.w == Default ? 0 : d.w)), y1 = Row(uy + (d.h == Default ? 0 : d.h));
    const Glyphs& g = CurrentGlyphs();
    // Rows grow downwards, so a line rises to the right when exactly one of its two directions is
    // negative.
    const bool rising = (x1 - x0 < 0) != (y1 - y0 < 0);
    const char* mark = y0 == y1 ? g.horizontal : x0 == x1 ? g.vertical : rising ? g.rising : g.falling;
    // One mark for each cell of the longer axis, so the line has no gaps.
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= steps; ++i) {
        // From (2, 5) to (8, 2) there are 6 steps, and step 4 lands on column 6, row 3. A line of
        // no length has 0 steps and draws one mark, without dividing by 0.
        const int x = x0 + (steps ? (x1 - x0) * i / steps : 0), y = y0 + (steps ? (y1 - y0) * i / steps : 0);
        p.Text(ox + x, oy + y, mark, ColourOf(PairWindow));
    }
}

}  // namespace rt::terminal
