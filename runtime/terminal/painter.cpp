#include "runtime/terminal/painter.h"

#include <curses.h>
#include <algorithm>
#include <vector>

#include "runtime/terminal/glyphs.h"
#include "runtime/terminal/text_cells.h"

namespace rt::terminal {
Painter Painter::Within(Cells inner) const {
    int x0 = std::max(clip_.x, inner.x), y0 = std::max(clip_.y, inner.y);
    int x1 = std::min(clip_.x + clip_.w, inner.x + inner.w), y1 = std::min(clip_.y + clip_.h, inner.y + inner.h);
    return Painter(Cells{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
}

namespace {

// What is drawn in the one cell of a character that curses would not draw there: a control
// character (a tab would move on across other cells, an escape shows as two) as its control
// picture, and a character that cannot be shown (a C1 control, a stray or malformed byte) as the
// replacement character, so that each is seen and none breaks the drawing around it. Outside a
// UTF-8 locale "?" stands in for them all.
std::string StandIn(const char* at, std::size_t n, bool utf8) {
    if (!utf8) return "?";
    const long c = CodePoint(at, n);
    if (c >= 0 && c < 0x20) return Utf8(0x2400 + static_cast<int>(c));  // U+2400 on: the C0 controls' pictures
    return c == 0x7f ? "\u2421" : "\ufffd";
}

// Sets curses' attributes and colour pair for what is put next from one attribute value.
void UseAttributes(int attributes) {
    attr_set(static_cast<attr_t>(attributes & ~A_COLOR), static_cast<short>(PAIR_NUMBER(attributes)), nullptr);
}

}  // namespace

void Painter::Text(int x, int y, const std::string& text, int attributes) const {
    if (y < clip_.y || y >= clip_.y + clip_.h) return;
    UseAttributes(attributes);
    // Outside a UTF-8 locale a character beyond ASCII would show as nothing: "?" shows it is there.
    const bool lineDrawing = LineDrawing();
    // The cells inside the clip go to curses a run at a time, bytes [from, to) of the text from
    // runColumn on: a call per cell costs curses a move and a conversion each, which was most of
    // drawing a window.
    std::size_t from = 0, to = 0;
    int runColumn = x;
    auto putRun = [&] {
        if (to > from) mvaddnstr(y, runColumn, text.data() + from, static_cast<int>(to - from));
        from = to;
    };
    const auto inside = [&](int column) { return column >= clip_.x && column < clip_.x + clip_.w; };
    int column = x;
    ForCells(text, [&](std::size_t at, std::size_t n) {
        // A sequence of n > 1 bytes shows as it is only in a UTF-8 locale.
        const CharacterLook look = n == 1 || lineDrawing ? Look(text.data() + at, n) : CharacterLook{};
        const int cells = look.cells;
        if (cells == 2) {
            // Drawn only whole: a wide character the clip cuts leaves blanks in its cells inside.
            putRun();
            if (inside(column) && inside(column + 1)) {
                mvaddnstr(y, column, text.data() + at, static_cast<int>(n));
            } else {
                for (int c : {column, column + 1})
                    if (inside(c)) mvaddnstr(y, c, " ", 1);
            }
        } else if (cells == 0) {
            // Curses adds a combining character to the cell before the one it is put at.
            putRun();
            if (inside(column - 1)) mvaddnstr(y, column, text.data() + at, static_cast<int>(n));
        } else if (inside(column)) {
            // Characters curses draws as they are go to it together; any other stands in by
            // another (see StandIn), so that the next character still lands on the cell after it.
            if (look.asIs) {
                if (to == from) {
                    from = at;
                    runColumn = column;
                }
                to = at + n;
            } else {
                putRun();
                const std::string standIn = StandIn(text.data() + at, n, lineDrawing);
                mvaddnstr(y, column, standIn.data(), static_cast<int>(standIn.size()));
            }
        }
        column += cells;
    });
    putRun();
    attr_set(A_NORMAL, 0, nullptr);
}

void Painter::Fill(Cells area, int attributes) const {
    // Blanks take a cell each: each row's part inside the clip goes to curses in one call.
    const Cells inside = Within(area).clip_;
    if (inside.w == 0 || inside.h == 0) return;
    const std::string blanks(static_cast<std::size_t>(inside.w), ' ');
    UseAttributes(attributes);
    for (int row = inside.y; row < inside.y + inside.h; ++row) mvaddnstr(row, inside.x, blanks.data(), inside.w);
    attr_set(A_NORMAL, 0, nullptr);
}

void Painter::Frame(Cells area, int attributes) const {
    if (area.w < 2 || area.h < 2) return;
    const Glyphs& g = CurrentGlyphs();
    std::string across;
    for (int i = 0; i < area.w - 2; ++i) across += g.horizontal;
    Text(area.x, area.y, g.topLeft + across + g.topRight, attributes);
    Text(area.x, area.y + area.h - 1, g.bottomLeft + across + g.bottomRight, attributes);
    for (int row = area.y + 1; row < area.y + area.h - 1; ++row) {
        Text(area.x, row, g.vertical, attributes);
        Text(area.x + area.w - 1, row, g.vertical, attributes);
    }
}

void Painter::Shadow(Cells area) const {
    const attr_t dimmed = A_DIM | static_cast<attr_t>(ColourOf(PairShadow) & ~A_COLOR);
    const short pair = static_cast<short>(PAIR_NUMBER(ColourOf(PairShadow)));
    auto dim = [&](Cells part) {
        const Cells inside = Within(part).clip_;
        if (inside.w <= 0) return;
        // A row of the part at a time, read and put back in one call each.
        std::vector<cchar_t> row(static_cast<std::size_t>(inside.w) + 1);
        for (int y = inside.y; y < inside.y + inside.h; ++y) {
            if (mvin_wchnstr(y, inside.x, row.data(), inside.w) == ERR) continue;
            for (int i = 0; i < inside.w; ++i) {
                // The character drawn there so far, with only its line-drawing attribute kept.
                cchar_t& cell = row[static_cast<std::size_t>(i)];
                wchar_t text[CCHARW_MAX + 1] = {};
                attr_t attributes = 0;
                short under = 0;
                if (getcchar(&cell, text, &attributes, &under, nullptr) == ERR) continue;
                setcchar(&cell, text, (attributes & A_ALTCHARSET) | dimmed, pair, nullptr);
            }
            mvadd_wchnstr(y, inside.x, row.data(), inside.w);
        }
    };
    dim(Cells{area.x + area.w, area.y + ShadowRows, ShadowColumns, area.h});
    dim(Cells{area.x + ShadowColumns, area.y + area.h, area.w, ShadowRows});
}

}  // namespace rt::terminal
