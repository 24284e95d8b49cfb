/*
 * Splits a marked label into plain text and the place of its accelerator, then draws it in two
 * passes: the whole text, and the accelerator's character again over its own cell.
 */
#include "runtime/terminal/labels.h"

#include <curses.h>
#include "runtime/presentation.h"
#include "runtime/terminal/text_cells.h"

namespace rt::terminal {

Label ParseLabel(const std::string& label) {
    Label out;
    for (std::size_t i = 0; i < label.size(); ++i) {
        char ch = label[i];
        if (ch == '&' && i + 1 < label.size()) {
            ch = label[++i];
            if (ch != '&' && out.mark < 0) out.mark = CellCount(out.text);
        } else if (ch == '&') {
            continue;
        }
        if (ch == '\r') continue;
        if (ch == '\n') ch = ' ';
        out.text += ch;
    }
    out.letter = present::AcceleratorOf(label);
    return out;
}

void DrawLabel(const Painter& painter, int x, int y, const Label& label, int attributes) {
    painter.Text(x, y, label.text, attributes);
    if (label.mark < 0) return;
    // `mark` counts cells, not bytes: for "D&one" it is 1, the last 4 - 1 cells are "one", and "o"
    // is redrawn at x + 1.
    std::string letter = FirstCharacters(LastCells(label.text, CellCount(label.text) - label.mark), 1);
    painter.Text(x + label.mark, y, letter, attributes | A_UNDERLINE | A_BOLD);
}

}  // namespace rt::terminal
