/*
 * Converts units to the nearest cell, halves away from zero, and cells back to units by plain
 * multiplication.
 */
#include "runtime/terminal/cells.h"

#include <cmath>

namespace rt::terminal {

// 6 units give 1.5 and so column 2; 5 units give 1.25 and so column 1.
int Column(int units) { return static_cast<int>(std::lround(units / static_cast<double>(UnitsPerColumn))); }
int Row(int units) { return static_cast<int>(std::lround(units / static_cast<double>(UnitsPerRow))); }
int UnitsOfColumn(int column) { return column * UnitsPerColumn; }
int UnitsOfRow(int row) { return row * UnitsPerRow; }

}  // namespace rt::terminal
