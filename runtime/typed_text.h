// Typed text read by a picture into a variable, and the reason when it is refused.
#pragma once

#include <string>

#include "runtime/picture.h"

namespace rt {

// Reads typed text by the picture into the variable. Returns false (and leaves the variable as it
// was) when the picture cannot read the text. A grouping comma is taken only where the picture's
// display would put one ("1,000"; not "12,5", "1,00" or ",1").
bool Deformat(const Picture& picture, const std::string& text, const Binding& value);
// A short reason, for the user, why Deformat refuses `text` under the picture into the variable
// ("12.5 is not a whole number", "too large for this field"); "" when it takes it. The variable
// is left as it is.
std::string RefusalReason(const Picture& picture, const std::string& text, const Binding& value);

}  // namespace rt
