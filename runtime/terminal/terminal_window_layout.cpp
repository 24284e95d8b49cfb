// Placing a window's controls in cells from its definition, and where the window stands on the
// terminal.
#include <algorithm>
#include <cstdlib>

#include "runtime/presentation.h"
#include "runtime/screen.h"
#include "runtime/terminal/terminal_window.h"
#include "runtime/terminal/text_cells.h"

namespace rt::terminal {
namespace {

int NaturalWidth(const Control& c, const Label& label) {
    switch (c.def->kind) {
        case ControlKind::Button: return CellCount(label.text) + 4;
        case ControlKind::Radio:
        case ControlKind::Check: return CellCount(label.text) + 4;
        case ControlKind::Entry: return std::max(3, c.picture.width + 2);
        case ControlKind::Image: return 3;
        case ControlKind::Option: return CellCount(label.text) + 5;
        default: {
            int widest = 0;
            for (const std::string& line : Wrapped(c.shown, 1 << 20)) widest = std::max(widest, CellCount(line));
            return std::max(1, widest);
        }
    }
}

}  // namespace

TerminalWindow::TerminalWindow(Window& window, const TerminalWindow* over, int columns, int rows) : window_(&window) {
    Place();
    Grow(rows);
    if (!present::PlacedByRuntime(window)) return;
    // The runtime's choice, made when the window opens so that the program reads it: centred over
    // the window the stack names, or on the terminal. In cells, as drawn: the frame over the frame below, kept
    // where its shadow stays on the terminal, so that rounding each edge on its own neither shifts
    // it nor drops the shadow.
    const Cells frame = Size(), within = over ? over->Frame(columns, rows) : Cells{0, 0, columns, rows};
    const present::Area placed = present::RuntimePlacement(frame.w, frame.h, {within.x, within.y, within.w, within.h},
                                                           {0, 0, columns - ShadowColumns, rows - ShadowRows});
    input::Moved(window, UnitsOfColumn(placed.x), UnitsOfRow(placed.y));
}

void TerminalWindow::Place() {
    for (const Control& c : window_->controls) {
        Item item;
        item.label = ParseLabel(c.shown);
        item.cells = PlaceControl(c);
        items_[c.number] = item;
    }
    StackRadios();
    FitOptionGroups();
    FitPrompts();
}

Cells TerminalWindow::PlaceControl(const Control& c) const {
    const ControlDef& d = *c.def;
    if (d.kind == ControlKind::Line) {
        const present::LineEnds line = present::LineOf(d);
        const int x0 = Column(line.x0), y0 = Row(line.y0), x1 = Column(line.x1), y1 = Row(line.y1);
        return Cells{std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0) + 1, std::abs(y1 - y0) + 1};
    }
    const present::Area u = present::PlaceOf(*window_, c);
    Cells r{Column(u.x), Row(u.y), 0, 1};
    r.w = d.w == Default ? NaturalWidth(c, ParseLabel(c.shown)) : std::max(1, Column(u.x + u.w) - r.x);
    // An entry's open height is a line of text, a row; a button of open height takes a row too,
    // and an option group's frame a row above and below what it holds.
    const bool sized = d.h != Default || d.kind == ControlKind::Entry;
    r.h = sized ? std::max(1, Row(u.y + u.h) - r.y) : d.kind == ControlKind::Option ? 2 : 1;
    return r;
}

// A prompt that grows takes the rows its text needs wrapped at its width, as far as the terminal
// has rows for the window and its shadow; the controls below it and the window follow.
void TerminalWindow::Grow(int rows) {
    bool moved = false;
    for (const Control& c : window_->controls) {
        if (!c.def->grows) continue;
        const int lines = static_cast<int>(Wrapped(c.shown, items_[c.number].cells.w).size());
        moved |= present::GrowToFit(*window_, c.number, UnitsOfRow(lines), UnitsOfRow(rows - 2 - ShadowRows));
    }
    if (moved) Place();
}

// Radios of a group stacked in one column, each less than two rows below the one before, stand on
// consecutive rows: rounded one by one, spacings of 10 or 11 units leave a row empty here and there.
void TerminalWindow::StackRadios() {
    std::map<int, const Control*> previous;  // by group, the radio placed last
    for (const Control& r : window_->controls) {
        if (r.def->kind != ControlKind::Radio || r.def->y == Default) continue;
        const Control*& above = previous[r.parent];
        if (above) {
            Cells& cells = items_[r.number].cells;
            const Cells& last = items_[above->number].cells;
            const int apart = r.def->y - above->def->y;
            if (cells.x == last.x && apart > 0 && apart < 2 * UnitsPerRow) cells.y = last.y + 1;
        }
        above = &r;
    }
}

void TerminalWindow::FitOptionGroups() {
    for (const Control& g : window_->controls) {
        if (g.def->kind != ControlKind::Option) continue;
        Cells& group = items_[g.number].cells;
        std::vector<present::Area> radios;
        for (const Control& r : window_->controls) {
            const Cells& radio = items_[r.number].cells;
            if (r.parent == g.number) radios.push_back({radio.x, radio.y, radio.w, radio.h});
        }
        const present::Area fitted = present::FitOptionGroup(*g.def, {group.x, group.y, group.w, group.h},
                                                             CellCount(items_[g.number].label.text) + 5, radios, 2, 1);
        group = Cells{fitted.x, fitted.y, fitted.w, fitted.h};
    }
}

// A prompt that labels an entry ends before it: where its text runs into the entry it moves left,
// as far as the left edge of what it lies in.
void TerminalWindow::FitPrompts() {
    for (const Control& p : window_->controls) {
        const int e = present::EntryOf(*window_, p);
        if (e == 0) continue;
        Cells& prompt = items_[p.number].cells;
        const Cells& entry = items_[e].cells;
        if (prompt.y != entry.y || prompt.x >= entry.x || prompt.x + prompt.w < entry.x) continue;
        int left = 0;
        if (const Control* tab = window_->Find(p.parent); tab && tab->def->kind == ControlKind::Tab) {
            left = items_[tab->parent].cells.x + 1;
        }
        prompt.x = std::max(left, entry.x - 1 - prompt.w);
    }
}

// A window wider than the terminal is shown at the terminal's width: a control that would reach
// past the right edge moves left to end there (a list narrows instead: its last columns go).
void TerminalWindow::FitInto(int width) {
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

Cells TerminalWindow::Size() const {
    const present::Area size = present::ShownSize(*window_);
    return Cells{0, 0, Column(size.w) + 2, Row(size.h) + 2};
}

Cells TerminalWindow::Frame(int columns, int rows) const {
    if (window_->maximized) return Cells{0, 0, columns, rows};  // as closed maximized: filling the terminal
    return NormalFrame(columns, rows);
}

Cells TerminalWindow::NormalFrame(int columns, int rows) const {
    Cells f = Size();
    f.x = Column(window_->x);
    f.y = Row(window_->y);
    f.w = std::min(f.w, columns);
    f.h = std::min(f.h, rows);
    f.x = std::clamp(f.x, 0, columns - f.w);
    f.y = std::clamp(f.y, 0, rows - f.h);
    return f;
}

void TerminalWindow::Apply(int control, int rows) {
    Control* c = window_->Find(control);
    if (!c) return;
    if (c->def->grows) Grow(rows);
    if (present::ShowsOwnLabel(c->def->kind)) {
        items_[control].label = ParseLabel(c->shown);
        if (c->def->kind == ControlKind::Button && c->def->w == Default) items_[control].cells = PlaceControl(*c);
    }
    if (control == editing_) {
        cursor_ = -1;
        replaceOnType_ = true;
    }
}

}  // namespace rt::terminal
