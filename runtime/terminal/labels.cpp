#include "runtime/terminal/labels.h"

#include <curses.h>
#include <cctype>

namespace rt::terminal {

Label ParseLabel(const std::string& label) {
    Label out;
    int cell = 0;
    for (std::size_t i = 0; i < label.size(); ++i) {
        char ch = label[i];
        if (ch == '&' && i + 1 < label.size()) {
            ch = label[++i];
            if (ch != '&' && out.mark < 0) {
                out.mark = cell;
                out.letter = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            }
        } else if (ch == '&') {
            continue;
        }
        if (ch == '\r') continue;
        if (ch == '\n') ch = ' ';
        out.text += ch;
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++cell;  // continuation bytes share a cell
    }
    return out;
}

void DrawLabel(const Painter& painter, int x, int y, const Label& label, int attributes) {
    painter.Text(x, y, label.text, attributes);
    if (label.mark < 0) return;
    std::string letter = FirstCells(LastCells(label.text, CellCount(label.text) - label.mark), 1);
    painter.Text(x + label.mark, y, letter, attributes | A_UNDERLINE | A_BOLD);
}

bool IsLetter(const KeyPress& key, char lowerLetter) {
    return !key.function && lowerLetter != 0 && key.code < 128 &&
           std::tolower(key.code) == static_cast<unsigned char>(lowerLetter);
}

std::string Utf8(int c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

}  // namespace rt::terminal
