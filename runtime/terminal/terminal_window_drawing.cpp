// Drawing a window from the core's state: its frame and title, each control shown, the reason an
// entry's text was refused, and the text cursor in the focused entry.
#include <curses.h>
#include <algorithm>
#include <cstdlib>

#include "runtime/list_format.h"
#include "runtime/messagebox.h"
#include "runtime/presentation.h"
#include "runtime/screen.h"
#include "runtime/terminal/glyphs.h"
#include "runtime/terminal/terminal_window.h"
#include "runtime/terminal/text_cells.h"

namespace rt::terminal {
namespace {

// A button shows "[ Ok ]"; the default button "< Ok >".
std::string ButtonText(const Label& label, bool isDefault) {
    // Both forms put two cells on either side of the label, so "Ok" takes six cells either way and
    // the label starts at offset 2, where DrawControl draws it again.
    return std::string(isDefault ? "< " : "[ ") + label.text + (isDefault ? " >" : " ]");
}

}  // namespace

// Order matters here: the frame is filled first, FitInto is given the inner width before the
// controls are drawn from their `shown` cells, refusals go over the controls, and the cursor is
// placed last. An inactive window hides the cursor, so one drawn after the active window would
// hide that window's cursor too.
void TerminalWindow::Draw(int columns, int rows, bool active) {
    input::Drawn(*window_);
    // DrawSheet fills this again below, so tabs hidden since the last drawing leave no cells
    // behind.
    tabCells_.clear();
    const Cells f = Frame(columns, rows);
    const Painter screen(Cells{0, 0, columns, rows});
    const Painter p = screen.Within(f);
    const int frameAttributes = active ? A_BOLD : A_DIM;
    // Drawn with the screen's painter, not the window's own, and before the fill, so that the
    // window covers what it overlaps.
    screen.Shadow(f);
    p.Fill(f, ColourOf(PairWindow));
    p.Frame(f, frameAttributes | ColourOf(PairWindow));
    std::string title = " " + (moving_ ? std::string("Move: arrow keys, another key ends") : window_->caption) + " ";
    // In a window 40 cells wide the title gets at most 33 cells, from offset 2 to 34. One frame
    // cell stays free before the close box at 36 to 38, and the corner is at 39.
    p.Text(f.x + 2, f.y, FirstCells(title, std::max(0, f.w - 4 - CloseBoxWidth)),
           frameAttributes | ColourOf(active ? PairTitle : PairWindow));
    p.Text(f.x + f.w - 1 - CloseBoxWidth, f.y, "[x]", frameAttributes | ColourOf(PairWindow));
    // The frame takes one cell on each side. Painters are given terminal coordinates, while items
    // are placed from the inner corner, hence the f.x + 1 and f.y + 1 passed along with it.
    const Painter inner = p.Within(Cells{f.x + 1, f.y + 1, f.w - 2, f.h - 2});
    FitInto(f.w - 2);
    // -1 stands for no focus, so an inactive window shows no focus mark.
    const int focus = active ? present::FocusedStop(*window_) : -1;
    for (const Control& c : window_->controls) {
        if (OnScreen(c)) DrawControl(inner, f.x + 1, f.y + 1, c, focus);
    }
    // Why the user's text was refused, beside the entry, over what lies below it.
    for (const Control& c : window_->controls) {
        // A second pass, because a control later in the list would otherwise be drawn over the
        // reason.
        if (c.def->kind != ControlKind::Entry || c.refusal.empty() || !OnScreen(c)) continue;
        DrawRefusal(inner, f.x + 1, f.y + 1, f.w - 2, c);
    }
    if (active && !moving_) {
        PlaceCursor(f, focus, columns);
        return;
    }
    curs_set(0);
}

// The terminal's cursor stays at the focused control, where screen readers and braille displays
// look: visible at the text cursor in an entry, hidden at the start of anything else.
void TerminalWindow::PlaceCursor(const Cells& f, int focus, int columns) {
    const Control* c = window_->Find(focus);
    if (!c) {
        curs_set(0);
        return;
    }
    const Cells& r = items_[c->number].shown;
    int x = f.x + 1 + r.x, y = f.y + 1 + r.y;
    switch (c->def->kind) {
        case ControlKind::Entry: {
            const int length = CellCount(c->shown);
            const bool right = present::AlignOf(*c) == present::Align::Right;
            const int shownFrom = right ? r.w - 1 - std::min(length, r.w - 2) : 1;
            // The text cursor counts characters; the terminal's, cells.
            const int at = editing_ == c->number && cursor_ >= 0 ? CellCount(FirstCharacters(c->shown, cursor_))
                                                                 : length;
            move(y, std::min(x + shownFrom + std::min(at, r.w - 2), columns - 1));
            curs_set(1);
            return;
        }
        case ControlKind::Option: {
            const Cells& radio = items_[present::GroupFocus(*window_, c->number)].shown;
            x = f.x + 1 + radio.x;
            y = f.y + 1 + radio.y;
            break;
        }
        case ControlKind::Sheet:
            for (const auto& [tab, cells] : tabCells_) {
                const Control* t = window_->Find(tab);
                if (t && window_->PlaceInParent(*t) == c->choice) x = cells.x, y = cells.y;
            }
            break;
        case ControlKind::List:
            y += std::max(1, present::SelectedRow(*window_, c->number) - listTop_[c->number]);
            break;
        default: break;
    }
    move(y, std::min(x, columns - 1));
    curs_set(0);
}

void TerminalWindow::DrawControl(const Painter& p, int ox, int oy, const Control& c, int focus) {
    const bool focused = c.number == focus;
    const Item& item = items_[c.number];
    const Cells r{ox + item.shown.x, oy + item.shown.y, item.shown.w, item.shown.h};
    const int base = ColourOf(PairWindow) | (c.enabled ? 0 : A_DIM);
    const int focusAttributes = focused ? A_REVERSE : 0;
    switch (c.def->kind) {
        case ControlKind::Prompt: {
            std::vector<std::string> lines = Wrapped(c.shown, r.w);
            const Painter clip = p.Within(r);
            if (present::Wraps(c) || lines.size() > 1) {
                for (std::size_t i = 0; i < lines.size(); ++i)
                    clip.Text(r.x, r.y + static_cast<int>(i), ParseLabel(lines[i]).text, base);
            } else {
                DrawLabel(clip, r.x, r.y, item.label, base);
            }
            break;
        }
        case ControlKind::Entry: DrawEntry(p, r, c, focused); break;
        case ControlKind::Button: {
            const bool isDefault = present::IsDefault(*window_, c);
            const std::string text = ButtonText(item.label, isDefault);
            p.Text(r.x, r.y, text, base | focusAttributes | (isDefault ? A_BOLD : 0));
            DrawLabel(p, r.x + 2, r.y, item.label, base | focusAttributes | (isDefault ? A_BOLD : 0));
            break;
        }
        case ControlKind::Check:
            p.Text(r.x, r.y, c.choice ? "[x] " : "[ ] ", base | focusAttributes);
            DrawLabel(p, r.x + 4, r.y, item.label, base | focusAttributes);
            break;
        case ControlKind::Option:
            p.Frame(r, base);
            p.Text(r.x + 2, r.y, " " + item.label.text + " ", base | (focused ? A_BOLD : 0));
            break;
        case ControlKind::Radio: {
            const Control* group = window_->Find(c.parent);
            const bool chosen = group && group->choice == window_->PlaceInParent(c);
            const bool groupFocused = group && focus == group->number &&
                                      present::GroupFocus(*window_, group->number) == c.number;
            // The focus mark covers the label too: the whole radio reads as the one in focus.
            const int mark = groupFocused ? A_REVERSE : 0;
            p.Text(r.x, r.y, chosen ? "(*) " : "( ) ", base | mark);
            DrawLabel(p, r.x + 4, r.y, item.label, base | mark);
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
        case ControlKind::Line: DrawLine(p, ox, oy, c); break;
    }
}

void TerminalWindow::DrawEntry(const Painter& p, Cells r, const Control& c, bool focused) {
    const int room = std::max(0, r.w - 2);
    const std::string text = LastCells(c.shown, room);
    const int pad = room - CellCount(text);
    const bool right = present::AlignOf(c) == present::Align::Right;
    const std::string field = right ? std::string(pad, ' ') + text : text + std::string(pad, ' ');
    const int attributes = ColourOf(PairWindow) | (c.enabled ? 0 : A_DIM);
    p.Text(r.x, r.y, "[", attributes);
    // The underlined field is one to type into: one the user does not type into shows its text plain.
    const int fieldLook = present::PresentsReadOnly(*window_, c) ? 0 : A_UNDERLINE;
    p.Text(r.x + 1, r.y, field, attributes | fieldLook | (focused ? A_BOLD : 0));
    // Text that typing replaces shows as selected, so that a key wiping it is no surprise.
    if (focused && WholeSelected(c.number) && !text.empty())
        p.Text(r.x + 1 + (right ? pad : 0), r.y, text, attributes | fieldLook | A_BOLD | A_REVERSE);
    p.Text(r.x + r.w - 1, r.y, "]", attributes);
}

// Why the entry's text was refused, below the entry (below the frame of the sheet it lies on),
// wrapped at words between the entry's column and `right` (the window's inner width), so that it
// is read whole and runs over no border.
void TerminalWindow::DrawRefusal(const Painter& p, int ox, int oy, int right, const Control& entry) {
    const Cells& r = items_[entry.number].shown;
    int below = r.y + r.h;
    for (const Control* c = window_->Find(entry.parent); c; c = window_->Find(c->parent)) {
        if (c->def->kind != ControlKind::Sheet) continue;
        const Cells& sheet = items_[c->number].shown;
        below = std::max(below, sheet.y + sheet.h);
    }
    const present::Span across = present::RefusalNoteSpan(r.x, right, present::RefusalNoteChars);
    const std::vector<std::string> lines = Wrapped(entry.refusal, std::max(1, across.w - 2));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        p.Text(ox + across.x, oy + below + static_cast<int>(i), (i == 0 ? "! " : "  ") + lines[i],
               A_BOLD | ColourOf(PairRefusal));
    }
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
        // Both forms are equally wide, so choosing another tab does not shift the ones after it.
        const std::string text = (chosen ? "[" : " ") + label.text + (chosen ? "]" : " ");
        p.Text(x, r.y, text,
               base | (chosen ? A_BOLD : 0) | (chosen && focused ? A_REVERSE : 0) | (t.enabled ? 0 : A_DIM));
        // Kept in terminal coordinates, since PlaceCursor uses them without adding the window's
        // position.
        tabCells_[t.number] = Cells{x, r.y, CellCount(text), 1};
        x += CellCount(text);
    }
}

void TerminalWindow::DrawList(const Painter& p, Cells r, const Control& c, bool focused) {
    const int base = ColourOf(PairWindow);
    const Painter clip = p.Within(r);
    std::vector<ListColumn> columns = ParseListFormat(c.def->format);
    if (columns.empty()) {
        const int count = present::ListColumnCount(*window_, c.number);
        for (int i = 0; i < count; ++i)
            columns.push_back(ListColumn{UnitsOfColumn(std::max(1, r.w / std::max(1, count)))});
    }
    const int count = present::ListRowCount(*window_, c.number);
    const int shownRows = std::max(0, r.h - 1);
    const int row = present::SelectedRow(*window_, c.number);
    int& top = listTop_[c.number];
    top = present::TopShowingSelected(*window_, c.number, top, shownRows);
    auto cell = [&](int x, int y, const std::string& text, int width, present::Align align, int attributes) {
        std::string shown = FirstCells(text, std::max(0, width - 1));
        const int pad = std::max(0, width - 1 - CellCount(shown));
        const int left = align == present::Align::Right ? pad : align == present::Align::Centre ? pad / 2 : 0;
        clip.Text(x, y, std::string(left, ' ') + shown + std::string(pad - left + 1, ' '), attributes);
    };
    int x = r.x;
    bool selectedCut = false;   // a cell of the selected row is wider than its column
    std::string selectedWhole;  // the selected row's cells one after the other
    for (const ListColumn& column : columns) {
        // The last column takes what is left of the list's width, so that a selected row is marked across it.
        const bool last = &column == &columns.back();
        const int width = std::max({1, Column(column.width), last ? r.x + r.w - x : 0});
        cell(x, r.y, column.header, width, present::Align::Left, base | A_BOLD | A_UNDERLINE);
        if (row > top && row <= top + shownRows) {
            const std::string text = present::ListCell(*window_, c.number, row,
                                                       static_cast<int16_t>(&column - columns.data() + 1));
            selectedCut = selectedCut || CellCount(text) > width - 1;
            if (!text.empty()) selectedWhole += (selectedWhole.empty() ? "" : "  ") + text;
        }
        // The selected row shows whether the list has the focus or not: dimmed while it has not.
        for (int i = 0; i < shownRows && top + i < count; ++i) {
            const int n = top + i + 1;
            const int16_t index = static_cast<int16_t>(&column - columns.data() + 1);
            cell(x, r.y + 1 + i, present::ListCell(*window_, c.number, n, index), width, present::AlignOf(column),
                 base | (n != row  ? 0
                         : focused ? A_REVERSE
                                   : A_REVERSE | A_DIM));
        }
        x += width;
    }
    // The focused list's selected row, cut by its columns, is shown whole: wrapped across the
    // list over the rows after it, or over those before it where the list ends first.
    if (focused && selectedCut) {
        const std::vector<std::string> lines = Wrapped(selectedWhole, std::max(1, r.w - 1));
        const int shown = std::min<int>(static_cast<int>(lines.size()), shownRows);
        const int first = std::max(r.y + 1, std::min(r.y + row - top, r.y + shownRows + 1 - shown));
        for (int i = 0; i < shown; ++i) {
            const std::string& line = lines[static_cast<std::size_t>(i)];
            clip.Text(r.x, first + i,
                      line + std::string(static_cast<std::size_t>(std::max(0, r.w - CellCount(line))), ' '),
                      base | A_REVERSE);
        }
    }
    // Rows beyond the list's height are there to scroll to: the last column marks it.
    if (count > shownRows) {
        clip.Text(r.x + r.w - 1, r.y + 1, top > 0 ? "^" : " ", base | A_BOLD);
        clip.Text(r.x + r.w - 1, r.y + r.h - 1, top + shownRows < count ? "v" : " ", base | A_BOLD);
    }
}

void TerminalWindow::DrawLine(const Painter& p, int ox, int oy, const Control& c) {
    const present::LineEnds line = present::LineOf(*c.def);
    const int x0 = Column(line.x0), y0 = Row(line.y0), x1 = Column(line.x1), y1 = Row(line.y1);
    const Glyphs& g = CurrentGlyphs();
    const bool rising = present::Rises(line);
    const char* mark = y0 == y1 ? g.horizontal : x0 == x1 ? g.vertical : rising ? g.rising : g.falling;
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= steps; ++i) {
        const int x = x0 + (steps ? (x1 - x0) * i / steps : 0), y = y0 + (steps ? (y1 - y0) * i / steps : 0);
        p.Text(ox + x, oy + y, mark, ColourOf(PairWindow));
    }
}

}  // namespace rt::terminal
