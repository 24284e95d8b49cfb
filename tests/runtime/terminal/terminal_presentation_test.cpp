// The presentation cases on the terminal screen: keys as the terminal reads them, and the frame it
// draws read back.
#include <curses.h>

#include <algorithm>

#include "../presentation_cases.h"
#include "typed_terminal.h"

namespace {

using rt::terminal::Key;
using rt::terminal::KeyPress;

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
    int Focus(rt::Window& window) override { return window.focus; }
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
        const Frame frame = screen_.Shown();
        const int row = frame.RowOf(mark);
        attr_t attributes = 0;
        if (row >= 0) {
            const std::string& text = frame.rows[static_cast<std::size_t>(row)];
            const auto at = text.begin() + static_cast<std::ptrdiff_t>(text.find(mark));
            const auto column = std::count_if(text.begin(), at, [](char b) { return (b & 0xC0) != 0x80; });
            cchar_t cell;
            wchar_t shown[CCHARW_MAX + 1] = {};
            short pair = 0;
            mvwin_wch(curscr, row, static_cast<int>(column), &cell);
            getcchar(&cell, shown, &attributes, &pair, nullptr);
        }
        c->shown = before;
        screen_.Redraw();
        return row >= 0 && (attributes & A_UNDERLINE) == 0;
    }

private:
    TypedTerminal& screen_;
};

TEST_F(TerminalTest, TheTerminalAnswersEveryPresentationCase) {
    TerminalProbe probe(*screen);
    for (const std::string& failure : presentation::Run(probe, "terminal")) ADD_FAILURE() << failure;
}

}  // namespace
