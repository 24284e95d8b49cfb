// Exact decimals: packed-decimal values, and numbers read from and written as text.
#pragma once

#include <cstdint>
#include <string>

namespace rt {

// DECIMAL(size, places): an exact packed-decimal value of `size` bytes (2*size-1 digits).
struct Decimal {
    int64_t scaled = 0;  // value * 10^places
    uint8_t size = 4;
    uint8_t places = 2;
    bool overflow = false;  // the last store did not fit; never shown as a number

    Decimal() = default;
    Decimal(uint8_t size_, uint8_t places_) : size(size_), places(places_) {}
    int Digits() const { return 2 * size - 1; }
    double ToDouble() const;
};

// Stores a double into a decimal, rounding half away from zero; a value beyond the decimal's
// digits sets `overflow` and keeps the value out of sight.
void storedec(Decimal& target, double value, int size, int places);

// Text to number: blanks around are ignored, a number is read from the start
// (sign, digits, one decimal point); text that is not a number gives 0.
double TextToNumber(const std::string& text);
int64_t TextToInteger(const std::string& text);  // the number cut toward zero, clamped to 64 bits
// A number to text in its plain decimal form ("12", "-3.5").
std::string NumberToText(double value);

}  // namespace rt
