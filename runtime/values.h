// Values: typed bindings of program variables, and the fields of a record by position.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "runtime/decimal.h"

namespace rt {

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
    // Stores text, converted to the variable's type (a number read from the start, in plain or
    // exponent notation; text that is not a number gives 0; a number
    // beyond a decimal's digits leaves it overflowed, shown as "#", never as a wrong number).
    void SetText(const std::string& text) const;
    // Stores a value as another program may have stored it, only when the text is one number
    // (plain or in exponent notation, "1e5") that the variable holds exactly; else false, the
    // variable as it was. Texts are stored as they are.
    bool SetStored(const std::string& text) const;
    // Typed assignment from another binding (numbers stay exact where both sides allow).
    void Assign(const Binding& from) const;
};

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
