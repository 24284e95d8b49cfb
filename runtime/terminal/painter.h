// Drawing text into the terminal's cells, clipped to a rectangle: one cell per character.
#pragma once

#include <string>

#include "runtime/terminal/cells.h"

namespace rt::terminal {

class Painter {
public:
    explicit Painter(Cells clip) : clip_(clip) {}
    Painter Within(Cells inner) const;  // clipped further to `inner`
    void Text(int x, int y, const std::string& text, int attributes = 0) const;
    void Fill(Cells area, int attributes = 0) const;
    void Frame(Cells area, int attributes = 0) const;  // a box along the rectangle's edge
    // The shadow a window at `area` casts: blanks two columns to its right and a row below it,
    // so that what lies under reads apart from it.
    void Shadow(Cells area) const;

private:
    Cells clip_;
};

}  // namespace rt::terminal
