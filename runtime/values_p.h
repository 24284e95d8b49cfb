// The exact digits beneath decimals, bindings, pictures and the typed-text reader, shared by their
// source files; internal to the runtime (a _p.h header: its own sources see it, and it is not
// installed).
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "runtime/picture.h"

namespace rt::detail {

// decimal.cpp

int64_t Pow10(int n);
// Without the blanks around it: spaces and tabs, and at the end also the line break that a paste
// from a terminal or a spreadsheet cell brings along.
std::string Trim(const std::string& text);

// A number as sign, integer digits and fraction digits, read exactly from text.
struct DecimalText {
    bool negative = false;
    std::string whole;     // without leading zeros ("" for zero)
    std::string fraction;  // as typed
};

// Reads "[-+]digits[.digits]" exactly; `all` demands that nothing follows. False: no number.
bool ReadDecimalText(const std::string& text, bool all, DecimalText& out);
// Reads a number as another program may have stored it: plain, or in exponent notation
// ("1e5", "1.5E-3", "1.0e+20"), the exponent moving the point exactly.
bool ReadStoredNumber(const std::string& text, bool all, DecimalText& out);
// Rounds the exact decimal to `places` (half away from zero) into a scaled integer.
// False when it does not fit in `maxDigits` digits.
bool ToScaled(const DecimalText& d, int places, int maxDigits, int64_t& scaled);
// The decimal text of a finite double in its shortest form that reads back as the same double,
// spelled out in plain digits (no exponent).
DecimalText FromDouble(double value);

// values.cpp

// A numeric variable's value as a scaled integer and its places.
struct NumericValue {
    int64_t scaled = 0;
    int places = 0;
    bool overflow = false;
};

NumericValue ReadNumeric(const Binding& b);  // zero for a variable that holds no number
// The values an integer variable holds.
std::pair<int64_t, int64_t> IntegerRange(Binding::Type type);
// Stores an exact decimal into a numeric variable; false when it does not fit.
bool StoreNumeric(const Binding& b, const DecimalText& d);
bool IsNumeric(const Binding& b);  // bound, and not a text

// picture.cpp

// A text cut to a text picture's width in bytes, never inside a character; width 0: no limit.
std::string FitText(const Picture& picture, std::string text);

}  // namespace rt::detail
