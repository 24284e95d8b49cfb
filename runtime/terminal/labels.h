// Labels with an accelerator mark ("D&one": the letter after "&", "&&" a plain "&").
#pragma once

#include <string>

#include "runtime/terminal/painter.h"
#include "runtime/window.h"

namespace rt::terminal {

struct Label {
    std::string text;  // without the marks, line breaks as blanks
    int mark = -1;     // the cell of the accelerator letter, -1 for none
    char letter = 0;   // the accelerator letter in lower case, 0 for none
};
Label ParseLabel(const std::string& label);
// Draws the label with its accelerator letter underlined.
void DrawLabel(const Painter& painter, int x, int y, const Label& label, int attributes);

}  // namespace rt::terminal
