// Definition units in character cells: four units a column, eight a row. Positions and sizes
// run from edge to edge, so that controls that meet in units meet in cells.
#pragma once

namespace rt::terminal {

inline constexpr int UnitsPerColumn = 4;
inline constexpr int UnitsPerRow = 8;

int Column(int units);  // the column an edge at `units` across falls on (nearest)
int Row(int units);     // the row an edge at `units` down falls on (nearest)
int UnitsOfColumn(int column);
int UnitsOfRow(int row);

// A rectangle of cells.
struct Cells {
    int x = 0, y = 0, w = 0, h = 0;
    bool Contains(int cx, int cy) const { return cx >= x && cx < x + w && cy >= y && cy < y + h; }
};

}  // namespace rt::terminal
