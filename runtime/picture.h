// Display pictures: how a control shows a variable's value.
#pragma once

#include <string>

#include "runtime/values.h"

namespace rt {

// A display picture: "n-14", "n-10.2", "n12", "s20" and the like.
struct Picture {
    enum class Kind { Text, Number };
    Kind kind = Kind::Text;
    int width = 0;         // characters; 0 for texts means no limit
    int places = 0;        // decimals of a number
    bool sign = false;     // '-' : negative numbers carry a leading minus
    bool grouping = true;  // numbers are shown with ',' between groups of three digits

    static Picture Parse(const std::string& picture);  // an unknown picture reads as text
};

// The text a control shows for a value under its picture; "#" across the width for a number
// that does not fit (or a decimal that overflowed).
std::string Format(const Picture& picture, const Binding& value);

}  // namespace rt
