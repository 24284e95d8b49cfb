#include "runtime/terminal/painter.h"

#include <curses.h>
#include <algorithm>

#include "runtime/terminal/glyphs.h"

namespace rt::terminal {
namespace {

// The length of the UTF-8 sequence that starts with `lead`; a stray byte counts as one.
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

template <class Each>
void ForCells(const std::string& text, Each each) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = std::min(SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        each(i, n);
        i += n;
    }
}

}  // namespace

int CellCount(const std::string& text) {
    int count = 0;
    ForCells(text, [&](std::size_t, std::size_t) { ++count; });
    return count;
}

std::string FirstCells(const std::string& text, int cells) {
    std::string out;
    int count = 0;
    ForCells(text, [&](std::size_t at, std::size_t n) {
        if (count++ < cells) out.append(text, at, n);
    });
    return out;
}

std::string LastCells(const std::string& text, int cells) {
    int skip = std::max(0, CellCount(text) - cells);
    std::string out;
    ForCells(text, [&](std::size_t at, std::size_t n) {
        if (skip-- <= 0) out.append(text, at, n);
    });
    return out;
}

Painter Painter::Within(Cells inner) const {
    int x0 = std::max(clip_.x, inner.x), y0 = std::max(clip_.y, inner.y);
    int x1 = std::min(clip_.x + clip_.w, inner.x + inner.w), y1 = std::min(clip_.y + clip_.h, inner.y + inner.h);
    return Painter(Cells{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
}

void Painter::Text(int x, int y, const std::string& text, int attributes) const {
    if (y < clip_.y || y >= clip_.y + clip_.h) return;
    attr_set(static_cast<attr_t>(attributes & ~A_COLOR), static_cast<short>(PAIR_NUMBER(attributes)), nullptr);
    int column = x;
    ForCells(text, [&](std::size_t at, std::size_t n) {
        // Outside a UTF-8 locale a character beyond ASCII would show as nothing: "?" shows it is there.
        const bool shown = n == 1 || LineDrawing();
        if (column >= clip_.x && column < clip_.x + clip_.w)
            mvaddnstr(y, column, shown ? text.data() + at : "?", shown ? static_cast<int>(n) : 1);
        ++column;
    });
    attr_set(A_NORMAL, 0, nullptr);
}

void Painter::Fill(Cells area, int attributes) const {
    for (int row = area.y; row < area.y + area.h; ++row)
        Text(area.x, row, std::string(std::max(0, area.w), ' '), attributes);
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

}  // namespace rt::terminal
