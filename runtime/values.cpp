/*
 * Converts between typed variables and exact decimal text. Reading turns a variable into a scaled
 * integer with its places and spells that out; writing parses text into a sign and digit strings,
 * then checks them against the target's range before anything is stored. No floating point is
 * involved, so digits are lost only where a target has too few places. A record field becomes the
 * same kind of binding, found by its offset.
 */
#include "runtime/values.h"

#include "runtime/values_p.h"

#include <limits>
#include <utility>

namespace rt {

using namespace detail;

namespace {

// With places 2, -5 is padded to "005", gets its point as "0.05" and ends as "-0.05"; 1500 becomes
// "15.00" and, trimmed, "15".
std::string ScaledToText(int64_t scaled, int places, bool trimZeros) {
    bool negative = scaled < 0;
    // Negating as unsigned keeps the lowest int64_t defined, which has no positive counterpart.
    uint64_t v = negative ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
    std::string digits = std::to_string(v);
    if (places > 0) {
        if (static_cast<int>(digits.size()) <= places) digits.insert(0, places + 1 - digits.size(), '0');
        digits.insert(digits.size() - places, ".");
        if (trimZeros) {
            while (digits.back() == '0') digits.pop_back();
            if (digits.back() == '.') digits.pop_back();
        }
    }
    if (negative && digits != "0") digits.insert(0, "-");
    return digits;
}

}  // namespace

namespace detail {

// The address is read unchecked, so a numeric binding must be bound before it comes here.
NumericValue ReadNumeric(const Binding& b) {
    switch (b.type) {
        case Binding::Type::Byte: return {*static_cast<uint8_t*>(b.address), 0, false};
        case Binding::Type::Short: return {*static_cast<int16_t*>(b.address), 0, false};
        case Binding::Type::UShort: return {*static_cast<uint16_t*>(b.address), 0, false};
        case Binding::Type::Long: return {*static_cast<int32_t*>(b.address), 0, false};
        case Binding::Type::Decimal: {
            const Decimal& d = *static_cast<Decimal*>(b.address);
            return {d.scaled, d.places, d.overflow};
        }
        default: return {};
    }
}

std::pair<int64_t, int64_t> IntegerRange(Binding::Type type) {
    switch (type) {
        case Binding::Type::Byte: return {0, 255};
        case Binding::Type::Short: return {-32768, 32767};
        case Binding::Type::UShort: return {0, 65535};
        default: return {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    }
}

// Each check comes before the write, so a false return leaves the variable as it was.
bool StoreNumeric(const Binding& b, const DecimalText& d) {
    int64_t v = 0;
    switch (b.type) {
        case Binding::Type::Decimal: {
            Decimal& dec = *static_cast<Decimal*>(b.address);
            if (!ToScaled(d, dec.places, dec.Digits(), v)) return false;
            dec.scaled = v;
            dec.overflow = false;
            return true;
        }
        case Binding::Type::Byte:
        case Binding::Type::Short:
        case Binding::Type::UShort:
        case Binding::Type::Long: {
            DecimalText whole = d;
            // Dropped before scaling, which would otherwise round: 2.9 gives 2, not 3.
            whole.fraction.clear();  // integers take the whole part
            if (!ToScaled(whole, 0, 18, v)) return false;
            const auto [lo, hi] = IntegerRange(b.type);
            if (v < lo || v > hi) return false;
            if (b.type == Binding::Type::Byte) *static_cast<uint8_t*>(b.address) = static_cast<uint8_t>(v);
            if (b.type == Binding::Type::Short) *static_cast<int16_t*>(b.address) = static_cast<int16_t>(v);
            if (b.type == Binding::Type::UShort) *static_cast<uint16_t*>(b.address) = static_cast<uint16_t>(v);
            if (b.type == Binding::Type::Long) *static_cast<int32_t*>(b.address) = static_cast<int32_t>(v);
            return true;
        }
        default: return false;
    }
}

bool IsNumeric(const Binding& b) { return b.Bound() && b.type != Binding::Type::Text; }

}  // namespace detail

std::string Binding::Text() const {
    if (!Bound()) return "";
    if (type == Type::Text) return *static_cast<std::string*>(address);
    NumericValue n = ReadNumeric(*this);
    return n.overflow ? "0" : ScaledToText(n.scaled, n.places, true);
}

void Binding::SetText(const std::string& text) const {
    if (!Bound()) return;
    if (type == Type::Text) {
        *static_cast<std::string*>(address) = text;
        return;
    }
    DecimalText d;
    // Trailing text is tolerated, so "12abc" stores 12; the reset makes a failed read store zero.
    if (!ReadStoredNumber(Trim(text), false, d)) d = DecimalText{};
    if (StoreNumeric(*this, d)) return;
    StoreNumeric(*this, DecimalText{});  // out of range: 0, and a decimal shows it cannot hold it
    // Set last, because the successful store of zero clears the flag.
    if (type == Type::Decimal) static_cast<Decimal*>(address)->overflow = true;
}

bool Binding::SetStored(const std::string& text) const {
    if (!Bound()) return false;
    if (type == Type::Text) {
        SetText(text);
        return true;
    }
    DecimalText d;
    if (!ReadStoredNumber(Trim(text), true, d)) return false;
    // For "50" this is 1; for all zeros npos + 1 wraps to 0.
    const std::size_t significant = d.fraction.find_last_not_of('0') + 1;  // 0 when all zeros
    // Must precede the store, which would round a decimal or truncate an integer: "1.5" is refused
    // for an integer, "1.0" is taken.
    if (significant > static_cast<std::size_t>(ReadNumeric(*this).places)) return false;
    return StoreNumeric(*this, d);
}

// Going through text lets any two types pair up; a decimal 2.50 reaches a text as "2.5".
void Binding::Assign(const Binding& from) const { SetText(from.Text()); }

Binding WHAT(const RecordRef& record, int n) {
    Binding b;
    if (!record.address || !record.layout || n < 1 || n > static_cast<int>(record.layout->size())) return b;
    const FieldDesc& f = (*record.layout)[n - 1];
    b.type = f.type;
    b.address = static_cast<char*>(record.address) + f.offset;
    return b;
}

}  // namespace rt
