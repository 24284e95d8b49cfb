// Drawing text into the terminal's cells, clipped to a rectangle: each character in the cells it takes.
#pragma once

#include <string>

#include "runtime/terminal/cells.h"

namespace rt::terminal {

inline constexpr int ShadowColumns = 2, ShadowRows = 1;

class Painter {
public:
    explicit Painter(Cells clip) : clip_(clip) {}
    Painter Within(Cells inner) const;  // clipped further to `inner`
    void Text(int x, int y, const std::string& text, int attributes = 0) const;
    void Fill(Cells area, int attributes = 0) const;
    void Frame(Cells area, int attributes = 0) const;  // a box along the rectangle's edge
    // The shadow a window at `area` casts, ShadowColumns to its right and ShadowRows below it:
    // what lies under it is kept, dimmed, so that the windows read apart and what is beneath still reads.
    void Shadow(Cells area) const;

private:
    Cells clip_;
};

}  // namespace rt::terminal
