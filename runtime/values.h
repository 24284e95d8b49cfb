// Values: typed bindings of program variables, exact decimals, pictures and text conversions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// A program variable as the runtime sees it: a typed address.
struct Binding {
    enum class Type { None, Byte, Short, UShort, Long, Decimal, Text };
    Type type = Type::None;
    void* address = nullptr;

    Binding() = default;
    Binding(uint8_t& v) : type(Type::Byte), address(&v) {}
    Binding(int16_t& v) : type(Type::Short), address(&v) {}
    Binding(uint16_t& v) : type(Type::UShort), address(&v) {}
    Binding(int32_t& v) : type(Type::Long), address(&v) {}
    Binding(Decimal& v) : type(Type::Decimal), address(&v) {}
    Binding(std::string& v) : type(Type::Text), address(&v) {}

    bool Bound() const { return address != nullptr; }
    // The value as text: numbers in plain decimal form, texts as they are.
    std::string Text() const;
    // Stores text, converted to the variable's type (text that is not a number gives 0; a number
    // beyond a decimal's digits leaves it overflowed, shown as "#", never as a wrong number).
    void SetText(const std::string& text) const;
    // Typed assignment from another binding (numbers stay exact where both sides allow).
    void Assign(const Binding& from) const;
};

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

// Reads typed text by the picture into the variable. Returns false (and leaves the variable as it
// was) when the picture cannot read the text. A grouping comma is taken only where the picture's
// display would put one ("1,000"; not "12,5", "1,00" or ",1").
bool Deformat(const Picture& picture, const std::string& text, const Binding& value);
// A short reason, for the user, why Deformat refuses `text` under the picture into the variable
// ("12.5 is not a whole number", "too large for this field"); "" when it takes it. The variable
// is left as it is.
std::string RefusalReason(const Picture& picture, const std::string& text, const Binding& value);

// A record layout: the fields of a record group, for access to a field by its position.
struct FieldDesc {
    Binding::Type type;
    std::size_t offset;
};
struct RecordRef {
    void* address = nullptr;
    const std::vector<FieldDesc>* layout = nullptr;
    std::size_t size = 0;
    bool operator==(const RecordRef&) const = default;
};

// Field n (from 1) of a record; an unbound Binding for a position the layout does not have.
Binding WHAT(const RecordRef& record, int n);

}  // namespace rt
