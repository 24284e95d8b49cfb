/*
 * Lays out a modal box from the text, caption, symbol and buttons, and turns keys and clicks into
 * the button they answer with. The constructor fixes the buttons and the first focus; Draw
 * computes the layout afresh for the terminal's size and records each button's cells, which Click
 * then tests, so a click can be matched only after a Draw. Key moves the focus without drawing, so
 * the change shows at the next Draw.
 */
#include "runtime/terminal/message_box.h"

#include <curses.h>
#include <algorithm>

#include "runtime/messagebox.h"
#include "runtime/terminal/glyphs.h"
#include "runtime/terminal/painter.h"
#include "runtime/terminal/text_cells.h"

namespace rt::terminal {
namespace {

constexpr int WidestLine = 70;

// Both forms add two cells on each side, so marking the default does not change a button's width,
// and the label starts at the third cell.
std::string Shown(const Label& label, bool isDefault) {
    return std::string(isDefault ? "< " : "[ ") + label.text + (isDefault ? " >" : " ]");
}

}  // namespace

MessageBoxView::MessageBoxView(const std::string& text, const std::string& caption, const std::string& icon,
                               ButtonSet buttons, ButtonCode defaultButton)
    : text_(ShownMessage(text)),  // its lines wrap to the box's width when it is drawn
      caption_(caption),
      symbol_(StockSymbol(StockIconNumber(icon))),
      defaultButton_(defaultButton) {
    // An empty set becomes OK alone, since Key divides by the number of buttons and indexes into
    // them.
    const ButtonSet set = shown_ = buttons.Empty() ? ButtonSet(ButtonCode::ButtonOk) : buttons;
    // One bit per button, so the buttons stand in the order of their codes. If the default is not
    // in the set, the focus stays on the first.
    for (int bit = 1; bit <= static_cast<int>(ButtonCode::ButtonHelp); bit <<= 1) {
        const auto code = static_cast<ButtonCode>(bit);
        if (!set.Has(code)) continue;
        if (code == defaultButton) focus_ = static_cast<int>(buttons_.size());
        buttons_.push_back(Button{code, ParseLabel(ButtonLabel(bit)), {}});
    }
}

// Asks about the set shown, so an OK put in for an empty set counts.
ButtonCode MessageBoxView::EscapeAnswer() const { return CloseAnswer(shown_, defaultButton_); }

void MessageBoxView::Draw(int columns, int rows) {
    int rowWidth = 0;
    for (const Button& b : buttons_) rowWidth += CellCount(Shown(b.label, b.code == defaultButton_)) + 1;
    const int symbolWidth = symbol_.empty() ? 0 : 4;
    // The text wraps at WidestLine cells, or narrower where the terminal is.
    const std::vector<std::string> lines = Wrapped(text_, std::max(1, std::min(WidestLine, columns - symbolWidth - 4)));
    int textWidth = 0;
    for (const std::string& l : lines) textWidth = std::max(textWidth, CellCount(l));
    int w = std::max({textWidth + symbolWidth + 4, rowWidth + 3, CellCount(caption_) + 10, 30});
    w = std::min(w, columns);
    // Five rows beyond the text: two borders, a blank above the text, a blank below it and the
    // buttons. Two lines give 7 rows, with text in rows 2 and 3 and buttons in row 5, counted from
    // 0.
    const int h = std::min(static_cast<int>(lines.size()) + 5, rows);
    const Cells f{(columns - w) / 2, (rows - h) / 2, w, h};
    const Painter screen(Cells{0, 0, columns, rows});
    screen.Shadow(f);
    const Painter p = screen.Within(f);
    p.Fill(f, ColourOf(PairWindow));
    p.Frame(f, A_BOLD | ColourOf(PairWindow));
    p.Text(f.x + 2, f.y, " " + FirstCells(caption_, w - 6) + " ", A_BOLD | ColourOf(PairTitle));
    const Painter inner = p.Within(Cells{f.x + 1, f.y + 1, f.w - 2, f.h - 2});
    if (!symbol_.empty()) inner.Text(f.x + 2, f.y + 2, symbol_, A_BOLD | ColourOf(PairWindow));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        inner.Text(f.x + 2 + symbolWidth, f.y + 2 + static_cast<int>(i), lines[i], ColourOf(PairWindow));
    }
    // `rowWidth` includes a gap after the last button, which the + 1 takes out of the centring:
    // one button of 6 cells in a box of 30 starts at (30 - 7 + 1) / 2 = 12.
    int x = f.x + (w - rowWidth + 1) / 2;
    const int y = f.y + h - 2;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        Button& b = buttons_[i];
        const bool isDefault = b.code == defaultButton_;
        const std::string text = Shown(b.label, isDefault);
        const int attributes = ColourOf(PairWindow) | (isDefault ? A_BOLD : 0) |
                               (static_cast<int>(i) == focus_ ? A_REVERSE : 0);
        inner.Text(x, y, text, attributes);
        DrawLabel(inner, x + 2, y, b.label, attributes);
        b.cells = Cells{x, y, CellCount(text), 1};
        x += CellCount(text) + 1;
    }
    curs_set(0);
}

ButtonCode MessageBoxView::Key(const KeyPress& key) {
    const int count = static_cast<int>(buttons_.size());
    switch (key.key) {
        case Key::Left:
        case Key::Up:
        // Adding `count` keeps the remainder from going negative: from the first of three buttons,
        // (0 + 3 - 1) % 3 is the last.
        case Key::BackTab: focus_ = (focus_ + count - 1) % count; return {};
        case Key::Right:
        case Key::Down:
        case Key::Tab: focus_ = (focus_ + 1) % count; return {};
        case Key::Escape: return EscapeAnswer();
        case Key::Enter: return buttons_[focus_].code;
        case Key::Character:
            if (key.character == ' ') return buttons_[focus_].code;
            break;
        default: return {};
    }
    // Reached only by characters other than a space. Alt is not required, and where two buttons
    // share a letter the first one answers.
    for (const Button& b : buttons_) {
        if (IsLetter(key, b.label.letter)) return b.code;
    }
    return {};
}

ButtonCode MessageBoxView::Click(int x, int y) {
    for (const Button& b : buttons_) {
        if (b.cells.Contains(x, y)) return b.code;
    }
    return {};
}

}  // namespace rt::terminal
