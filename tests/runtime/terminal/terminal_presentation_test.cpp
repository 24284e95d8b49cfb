// The presentation cases on the terminal screen: keys as the terminal reads them, and the frame it
// draws read back.
#include <curses.h>

#include <algorithm>
#include <regex>

#include "../presentation_cases.h"
#include "runtime/terminal/cells.h"
#include "runtime/terminal/labels.h"
#include "runtime/terminal/painter.h"
#include "typed_terminal.h"

namespace {

using rt::ControlKind;
using rt::terminal::Key;
using rt::terminal::KeyPress;
using rt::terminal::MouseReport;

class TerminalProbe : public presentation::Probe {
public:
    explicit TerminalProbe(TypedTerminal& screen) : screen_(screen) {}
    void Show() override { screen_.ShowWindows(); }
    // A prompt is shown when its text is on the terminal.
    bool Shown(rt::Window& window, int control) override {
        screen_.Redraw();
        const rt::Control* c = window.Find(control);
        return c && screen_.Shown().Has(c->shown);
    }
    void Tab(rt::Window&, int step) override { screen_.Key(KeyPress{step > 0 ? Key::Tab : Key::BackTab}); }
    // The control the terminal's cursor stands at, where the focus is drawn (and a screen reader
    // looks): in an entry's field, at a button's or a radio's first cell, on a list's row, or at a
    // sheet's chosen tab. Entries are found by a text made unique for the look.
    int Focus(rt::Window& window) override {
        std::vector<std::pair<rt::Control*, std::string>> entries;
        for (rt::Control& c : window.controls) {
            if (c.def->kind != ControlKind::Entry) continue;
            entries.emplace_back(&c, c.shown);
            c.shown = "#" + std::to_string(c.number);
        }
        screen_.Redraw();
        int row = 0, column = 0;
        getyx(curscr, row, column);
        const ::Frame frame = screen_.Shown();
        const std::string line = row >= 0 && row < static_cast<int>(frame.rows.size())
                                     ? frame.rows[static_cast<std::size_t>(row)]
                                     : std::string();
        auto startsAt = [&](const std::string& text, int from) {
            const int at = ColumnOn(line, text);
            return at >= 0 && at == from;
        };
        int found = 0;
        for (const rt::Control& c : window.controls) {
            const std::string label = Plain(c.shown);
            bool here = false;
            switch (c.def->kind) {
                case ControlKind::Entry: {
                    const int at = ColumnOn(line, c.shown);
                    here = at >= 0 && column >= at && column <= at + static_cast<int>(c.shown.size()) + 1;
                    break;
                }
                case ControlKind::Button: here = startsAt(label, column + 2); break;
                case ControlKind::Check:
                case ControlKind::Radio: here = startsAt(label, column + 4); break;
                case ControlKind::List: {
                    const std::string cells = CellsFrom(line, column);
                    here = std::regex_search(cells, std::regex("^r[0-9]+c1 "));
                    break;
                }
                case ControlKind::Sheet:
                    for (const rt::Control& t : window.controls) {
                        if (t.def->kind == ControlKind::Tab && t.parent == c.number &&
                            window.PlaceInParent(t) == c.choice)
                            here = startsAt("[" + Plain(t.shown) + "]", column);
                    }
                    break;
                default: break;
            }
            if (here) {
                found = c.number;
                break;
            }
        }
        for (auto& [c, shown] : entries) c->shown = shown;
        screen_.Redraw();
        return found;
    }
    void Enter(rt::Window&) override { screen_.Key(KeyPress{Key::Enter}); }
    // The terminal centres a window in whole cells, as drawn: up to a row (8 units) off.
    int PositionSlack() const override { return rt::terminal::UnitsPerRow; }
    void Type(rt::Window&, const std::string& text) override {
        for (char ch : text) screen_.Key(KeyPress{Key::Character, ch});
    }

    // An entry to type into is an underlined field: its text, made unique to find it, is looked up
    // and the cell it starts at read back from the screen.
    bool LooksReadOnly(rt::Window& window, int entry) override {
        rt::Control* c = window.Find(entry);
        if (!c) return false;
        const std::string before = c->shown, mark = "#" + std::to_string(entry);
        c->shown = mark;
        screen_.Redraw();
        const Cell at = Find(screen_.Shown(), mark);
        const attr_t attributes = Attributes(at);
        c->shown = before;
        screen_.Redraw();
        return at.row >= 0 && (attributes & A_UNDERLINE) == 0;
    }

    void Accelerator(rt::Window&, char letter) override {
        screen_.Key(KeyPress{.key = Key::Character, .character = letter, .alt = true});
    }
    // The reason's first line ("! " and its first word) on the rows below the entry, and the
    // window's frame from its title bar.
    Note RefusalNote(rt::Window& window, int entry) override {
        rt::Control* c = window.Find(entry);
        if (!c || c->refusal.empty()) return {};
        const std::string shown = c->shown, mark = "#" + std::to_string(entry);
        c->shown = mark;
        screen_.Redraw();
        const ::Frame frame = screen_.Shown();
        c->shown = shown;
        screen_.Redraw();
        const Cell field = Find(frame, mark), title = Find(frame, " " + window.caption + " "),
                   close = Find(frame, "[x]");
        const std::string first = "! " + c->refusal.substr(0, c->refusal.find(' '));
        const Cell note = Find(frame, first);
        if (note.row < 0 || field.row < 0 || title.row < 0) return {.shown = note.row >= 0};
        const std::string& row = frame.rows[static_cast<std::size_t>(field.row)];
        const int left = title.column - 2, right = close.column + 3,
                  entryAt = Cells(row.substr(0, row.rfind('[', row.find(mark))));
        // The reason's line runs to its last letter before the frame's border.
        std::string line = frame.rows[static_cast<std::size_t>(note.row)];
        line = line.substr(line.find(first));
        line = line.substr(0, std::min({line.size(), line.find('|'), line.find("\u2502")}));
        line.erase(line.find_last_not_of(' ') + 1);
        const int end = note.column + Cells(line);
        return {.shown = true,
                .below = note.row > field.row,
                .inside = note.column > left && end <= right,
                .atEntry = note.column == entryAt};
    }

    // A row is found by its first cell's text ("r7c1"), which names it.
    void ClickRow(rt::Window&, int, int row) override {
        screen_.Redraw();
        const Cell at = Find(screen_.Shown(), "r" + std::to_string(row) + "c1");
        if (at.row < 0) return;
        for (auto kind : {MouseReport::Kind::Press, MouseReport::Kind::Release})
            screen_.Mouse(MouseReport{kind, at.column, at.row});
    }
    void ListKey(rt::Window&, rt::present::ListKey key) override {
        using rt::present::ListKey;
        switch (key) {
            case ListKey::Up: return screen_.Key(KeyPress{Key::Up});
            case ListKey::Down: return screen_.Key(KeyPress{Key::Down});
            case ListKey::PageUp: return screen_.Key(KeyPress{Key::PageUp});
            case ListKey::PageDown: return screen_.Key(KeyPress{Key::PageDown});
            case ListKey::Home: return screen_.Key(KeyPress{Key::Home});
            case ListKey::End: return screen_.Key(KeyPress{Key::End});
        }
    }
    // The rows in view whose first cell is drawn in reverse.
    int SelectedRow(rt::Window&, int) override {
        screen_.Redraw();
        const ::Frame frame = screen_.Shown();
        int selected = 0;
        for (const std::string& line : frame.rows) {
            std::smatch m;
            if (!std::regex_search(line, m, std::regex("r([0-9]+)c1"))) continue;
            if (!(Attributes(Find(frame, m.str(0))) & A_REVERSE)) continue;
            selected = selected == 0 ? std::stoi(m.str(1)) : -1;
        }
        return selected;
    }

    // The window layout as drawn: from the frame's top left cell, its inner cells.
    rt::present::Area Frame(rt::Window& window) override {
        screen_.Redraw();
        const rt::terminal::Cells f = screen_.FrameOf(window);
        using rt::terminal::UnitsOfColumn, rt::terminal::UnitsOfRow;
        return {UnitsOfColumn(f.x), UnitsOfRow(f.y), UnitsOfColumn(f.w - 2), UnitsOfRow(f.h - 2)};
    }
    // Where a window's shadow still falls on the terminal.
    rt::present::Area ScreenArea(rt::Window&) override {
        return {0, 0, rt::terminal::UnitsOfColumn(COLS - rt::terminal::ShadowColumns),
                rt::terminal::UnitsOfRow(LINES - rt::terminal::ShadowRows)};
    }
    // Its title is drawn: bold on the window that takes input.
    bool Appeared(rt::Window& window) override {
        screen_.Redraw();
        return Find(screen_.Shown(), Title(window)).row >= 0;
    }
    rt::Window* Active(const std::vector<rt::Window*>& open) override {
        screen_.Redraw();
        rt::Window* active = nullptr;
        int bold = 0;
        for (rt::Window* w : open) {
            const Cell at = Find(screen_.Shown(), Title(*w));
            if (at.row >= 0 && (Attributes(Cell{at.column + 1, at.row}) & A_BOLD)) active = w, ++bold;
        }
        return bold == 1 ? active : nullptr;
    }
    rt::Window* Below(rt::Window&, const std::vector<rt::Window*>&) override { return nullptr; }
    bool ShowsModality() const override { return false; }
    int OffersMaximize(rt::Window&) override { return -1; }  // the frame has a close box only
    bool DragSize(rt::Window&, int, int) override { return false; }

private:
    static std::string Title(const rt::Window& window) { return " " + window.caption + " "; }
    struct Cell {
        int column = -1, row = -1;
    };
    // The cell where `text` starts on the frame (rows hold UTF-8: a cell is a character).
    static Cell Find(const ::Frame& frame, const std::string& text) {
        const int row = frame.RowOf(text);
        if (row < 0) return {};
        const std::string& line = frame.rows[static_cast<std::size_t>(row)];
        const auto at = line.begin() + static_cast<std::ptrdiff_t>(line.find(text));
        return {static_cast<int>(std::count_if(line.begin(), at, [](char b) { return (b & 0xC0) != 0x80; })), row};
    }
    // A control's text without its accelerator mark.
    static std::string Plain(const std::string& label) { return rt::terminal::ParseLabel(label).text; }
    static int Cells(const std::string& text) {
        return static_cast<int>(std::count_if(text.begin(), text.end(), [](char b) { return (b & 0xC0) != 0x80; }));
    }
    // The cell where `text` starts on a row, -1 for none; and the row's text from a cell on.
    static int ColumnOn(const std::string& line, const std::string& text) {
        const std::size_t at = text.empty() ? std::string::npos : line.find(text);
        return at == std::string::npos ? -1 : Cells(line.substr(0, at));
    }
    static std::string CellsFrom(const std::string& line, int column) {
        std::size_t at = 0;
        for (int cell = 0; at < line.size() && cell < column; ++cell) {
            do ++at;
            while (at < line.size() && (line[at] & 0xC0) == 0x80);
        }
        return line.substr(std::min(at, line.size()));
    }
    static attr_t Attributes(Cell at) {
        if (at.row < 0) return 0;
        cchar_t cell;
        wchar_t shown[CCHARW_MAX + 1] = {};
        attr_t attributes = 0;
        short pair = 0;
        mvwin_wch(curscr, at.row, at.column, &cell);
        getcchar(&cell, shown, &attributes, &pair, nullptr);
        return attributes;
    }

    TypedTerminal& screen_;
};

TEST_F(TerminalTest, TheTerminalAnswersEveryPresentationCase) {
    TerminalProbe probe(*screen);
    for (const std::string& failure : presentation::Run(probe, "terminal")) ADD_FAILURE() << failure;
}

}  // namespace
