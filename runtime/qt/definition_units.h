// Definition units: a quarter of the average character width across and an eighth of the
// character height down, from the metrics of the window's font.
#pragma once

#include <QFont>

namespace rt::qt {

class DefinitionUnits {
public:
    explicit DefinitionUnits(const QFont& font);
    int X(int units) const;  // to pixels across
    int Y(int units) const;  // to pixels down
    int FromX(int pixels) const;
    int FromY(int pixels) const;

private:
    double across_ = 1, down_ = 1;  // pixels per unit
};

}  // namespace rt::qt
