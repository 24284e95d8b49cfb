// Labels with an accelerator mark ("D&one": the letter after "&", "&&" a plain "&"), and the keys
// the terminal reads.
#pragma once

#include <string>

#include "runtime/terminal/painter.h"

namespace rt::terminal {

struct Label {
    std::string text;  // without the marks, line breaks as blanks
    int mark = -1;     // the cell of the accelerator letter, -1 for none
    char letter = 0;   // the accelerator letter in lower case, 0 for none
};
Label ParseLabel(const std::string& label);
// Draws the label with its accelerator letter underlined.
void DrawLabel(const Painter& painter, int x, int y, const Label& label, int attributes);

// One key as the terminal reports it: a character, or (function) one of the curses key codes.
struct KeyPress {
    int code = 0;
    bool function = false;
    bool alt = false;  // Escape came just before it
};
inline constexpr int KeyEscape = 27, KeyTab = 9, KeyEnter = 10, KeyReturn = 13, KeySpace = ' ';
constexpr int CtrlKey(char letter) { return letter & 0x1F; }  // the code the terminal sends for Ctrl+letter
bool IsLetter(const KeyPress& key, char lowerLetter);
std::string Utf8(int codePoint);

}  // namespace rt::terminal
