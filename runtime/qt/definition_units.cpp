#include "runtime/qt/definition_units.h"

#include <QFontMetricsF>
#include <cmath>

namespace rt::qt {

DefinitionUnits::DefinitionUnits(const QFont& font) {
    QFontMetricsF metrics(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    across_ = metrics.horizontalAdvance(letters) / letters.size() / 4.0;
    down_ = metrics.height() / 8.0;
    if (across_ <= 0) across_ = 1;
    if (down_ <= 0) down_ = 1;
}

// Rounding both ways keeps a unit value unchanged through pixels and back (a unit is at least a pixel).
int DefinitionUnits::X(int units) const { return static_cast<int>(std::lround(units * across_)); }
int DefinitionUnits::Y(int units) const { return static_cast<int>(std::lround(units * down_)); }
int DefinitionUnits::FromX(int pixels) const { return static_cast<int>(std::lround(pixels / across_)); }
int DefinitionUnits::FromY(int pixels) const { return static_cast<int>(std::lround(pixels / down_)); }

}  // namespace rt::qt
