/*
 * Fits the drawing to the terminal: line characters follow the locale's codeset, and colours
 * follow a flag that StartColours sets and ColourOf reads. Without colours ColourOf gives 0, which
 * adds no attribute.
 */
#include "runtime/terminal/glyphs.h"

#include <curses.h>
#include <langinfo.h>
#include <cstdlib>
#include <cstring>

namespace rt::terminal {
namespace {

constexpr Glyphs Lines{"\u2500", "\u2502", "\u250c", "\u2510", "\u2514", "\u2518", "/", "\\"};
constexpr Glyphs Ascii{"-", "|", "+", "+", "+", "+", "/", "\\"};

bool colours = false;

}  // namespace

// Reads the current locale, so setlocale must have run before UTF-8 can be seen.
bool LineDrawing() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

const Glyphs& CurrentGlyphs() { return LineDrawing() ? Lines : Ascii; }

void StartColours() {
    const char* noColour = std::getenv("NO_COLOR");
    // An empty NO_COLOR counts as unset.
    colours = !(noColour && *noColour) && has_colors() && start_color() == OK;
    if (!colours) return;
    use_default_colors();
    init_pair(PairWindow, COLOR_BLACK, COLOR_WHITE);
    // Background -1 is the terminal's own, valid only after use_default_colors.
    init_pair(PairRefusal, COLOR_RED, -1);
    init_pair(PairTitle, COLOR_WHITE, COLOR_BLUE);
    init_pair(PairShadow, COLOR_WHITE, COLOR_BLACK);
}

int ColourOf(Pair pair) { return colours && pair != PairNone ? static_cast<int>(COLOR_PAIR(pair)) : 0; }

std::string StockSymbol(int number) {
    switch (number) {
        case 2: return "(X)";
        case 3: return "(?)";
        case 4: return "(!)";
        case 5: return "(i)";
        default: return "";
    }
}

}  // namespace rt::terminal
