// The characters frames and marks are drawn with: line drawing in a UTF-8 locale, ASCII
// otherwise; and the attributes for the terminal's colours, none under NO_COLOR.
#pragma once

#include <string>

namespace rt::terminal {

struct Glyphs {
    const char* horizontal;
    const char* vertical;
    const char* topLeft;
    const char* topRight;
    const char* bottomLeft;
    const char* bottomRight;
    const char* rising;  // a line from bottom left to top right
    const char* falling;
};

// Chosen once from the locale the program runs in (setlocale must have run).
const Glyphs& CurrentGlyphs();
bool LineDrawing();  // the locale is UTF-8

// Colour pairs; each also reads in monochrome through the attribute the screen adds to it.
enum Pair { PairNone = 0, PairWindow, PairRefusal, PairTitle, PairShadow };
void StartColours();      // after the terminal is opened; does nothing under NO_COLOR or without colours
int ColourOf(Pair pair);  // the attribute of a pair, 0 when colours are off

// A short symbol for a stock icon number: "(!)" and the like; "" for none.
std::string StockSymbol(int number);

}  // namespace rt::terminal
