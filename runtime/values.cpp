#include "runtime/values.h"

#include "runtime/text_cut.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace rt {
namespace {

constexpr int MaxPictureNumber = 9999;
constexpr int ReadingDigits = 18;  // the digits a reading of typed text holds, its places among them

int64_t Pow10(int n) {
    int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// A text cut to a text picture's width in bytes, never inside a character; width 0: no limit.
std::string FitText(const Picture& picture, std::string text) {
    return picture.width > 0 ? CutText(std::move(text), static_cast<std::size_t>(picture.width)) : text;
}

// Without the blanks around it: spaces and tabs, and at the end also the line break that a paste
// from a terminal or a spreadsheet cell brings along.
std::string Trim(const std::string& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r' || text[e - 1] == '\n')) --e;
    return text.substr(b, e - b);
}

// A number as sign, integer digits and fraction digits, read exactly from text.
struct DecimalText {
    bool negative = false;
    std::string whole;     // without leading zeros ("" for zero)
    std::string fraction;  // as typed
};

// Reads "[-+]digits[.digits]" exactly; `all` demands that nothing follows. False: no number.
bool ReadDecimalText(const std::string& text, bool all, DecimalText& out) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) out.negative = text[i++] == '-';
    std::size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        if (!(out.whole.empty() && text[i] == '0')) out.whole += text[i];
        ++i, ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            out.fraction += text[i++];
            ++digits;
        }
    }
    if (digits == 0) return false;
    return !all || i == text.size();
}

// Rounds the exact decimal to `places` (half away from zero) into a scaled integer.
// False when it does not fit in `maxDigits` digits.
bool ToScaled(const DecimalText& d, int places, int maxDigits, int64_t& scaled) {
    std::string digits = d.whole + d.fraction.substr(0, std::min<std::size_t>(d.fraction.size(), places));
    digits.append(places - std::min<std::size_t>(d.fraction.size(), places), '0');
    bool roundUp = d.fraction.size() > static_cast<std::size_t>(places) && d.fraction[places] >= '5';
    std::size_t first = digits.find_first_not_of('0');
    digits = first == std::string::npos ? "" : digits.substr(first);
    if (static_cast<int>(digits.size()) > std::min(maxDigits, 18)) return false;
    int64_t v = 0;
    for (char c : digits) v = v * 10 + (c - '0');
    if (roundUp) ++v;
    if (v >= Pow10(std::min(maxDigits, 18))) return false;
    scaled = d.negative ? -v : v;
    return true;
}

// The decimal text of a finite double in its shortest form that reads back as the same double,
// spelled out in plain digits (no exponent).
DecimalText FromDouble(double value) {
    char buffer[512];  // the longest plain form of a double has some 330 characters
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    DecimalText d;
    if (error == std::errc{}) ReadDecimalText(std::string(buffer, end), false, d);
    return d;
}

std::string ScaledToText(int64_t scaled, int places, bool trimZeros) {
    bool negative = scaled < 0;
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

struct NumericValue {
    int64_t scaled = 0;
    int places = 0;
    bool overflow = false;
};

// The value's digits at `places` decimals, rounded half away from zero, in exact decimal digits
// whatever the places on either side: whole (no leading zeros, "0" for none) and fraction. True
// when the rounded value is negative.
bool Rescale(const NumericValue& n, int places, std::string& whole, std::string& fraction) {
    const uint64_t magnitude = n.scaled < 0 ? 0 - static_cast<uint64_t>(n.scaled) : static_cast<uint64_t>(n.scaled);
    std::string digits = std::to_string(magnitude);
    if (static_cast<int>(digits.size()) <= n.places) digits.insert(0, n.places + 1 - digits.size(), '0');
    const std::size_t point = digits.size() - n.places;
    if (n.places > places) {
        const bool up = digits[point + places] >= '5';
        digits.resize(point + places);
        if (up) {
            std::size_t i = digits.size();
            while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
            if (i == 0) {
                digits.insert(0, "1");
            } else {
                ++digits[i - 1];
            }
        }
    } else {
        digits.append(places - n.places, '0');
    }
    whole = digits.substr(0, digits.size() - places);
    fraction = digits.substr(digits.size() - places);
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
    return n.scaled < 0 && digits.find_first_not_of('0') != std::string::npos;
}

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

// The values an integer variable holds.
std::pair<int64_t, int64_t> IntegerRange(Binding::Type type) {
    switch (type) {
        case Binding::Type::Byte: return {0, 255};
        case Binding::Type::Short: return {-32768, 32767};
        case Binding::Type::UShort: return {0, 65535};
        default: return {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    }
}

// Stores an exact decimal into a numeric variable; false when it does not fit.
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

}  // namespace

// Exact powers of ten up to 10^22; beyond, as near as a double comes, never an overflowed integer.
double Decimal::ToDouble() const { return static_cast<double>(scaled) / std::pow(10.0, places); }

void storedec(Decimal& target, double value, int size, int places) {
    target.size = static_cast<uint8_t>(size);
    target.places = static_cast<uint8_t>(places);
    int64_t scaled = 0;
    if (std::isfinite(value) && ToScaled(FromDouble(value), places, target.Digits(), scaled)) {
        target.scaled = scaled;
        target.overflow = false;
    } else {
        target.scaled = 0;
        target.overflow = true;
    }
}

double TextToNumber(const std::string& text) {
    DecimalText d;
    std::string t = Trim(text);
    if (!ReadDecimalText(t, false, d)) return 0;
    std::string plain = (d.negative ? "-" : "") + (d.whole.empty() ? "0" : d.whole) + "." + d.fraction + "0";
    return std::strtod(plain.c_str(), nullptr);
}

int64_t TextToInteger(const std::string& text) {
    DecimalText d;
    if (!ReadDecimalText(Trim(text), false, d)) return 0;
    // The magnitude in 64 bits unsigned; the negative side reaches one further than the positive.
    const uint64_t limit = d.negative ? uint64_t{1} << 63 : std::numeric_limits<int64_t>::max();
    uint64_t magnitude = 0;
    const auto read = std::from_chars(d.whole.data(), d.whole.data() + d.whole.size(), magnitude);
    if (read.ec == std::errc::result_out_of_range || magnitude > limit) {
        return d.negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    }
    return d.negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

std::string NumberToText(double value) {
    if (!std::isfinite(value)) return "0";
    DecimalText d = FromDouble(value);
    while (!d.fraction.empty() && d.fraction.back() == '0') d.fraction.pop_back();
    std::string s = d.whole.empty() ? "0" : d.whole;
    if (!d.fraction.empty()) s += "." + d.fraction;
    if (d.negative && s != "0") s.insert(0, "-");
    return s;
}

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
    if (!ReadDecimalText(Trim(text), false, d)) d = DecimalText{};
    if (StoreNumeric(*this, d)) return;
    StoreNumeric(*this, DecimalText{});  // out of range: 0, and a decimal shows it cannot hold it
    if (type == Type::Decimal) static_cast<Decimal*>(address)->overflow = true;
}

void Binding::Assign(const Binding& from) const { SetText(from.Text()); }

Picture Picture::Parse(const std::string& text) {
    Picture p;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '@') ++i;
    if (i >= text.size()) return p;
    char kind = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i++])));
    auto number = [&] {
        int v = 0;
        // A width or place count beyond any display stays large instead of overflowing.
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            v = std::min(v * 10 + (text[i++] - '0'), MaxPictureNumber);
        }
        return v;
    };
    if (kind == 's') {
        p.width = number();
        return p;
    }
    if (kind != 'n') return p;
    p.kind = Kind::Number;
    for (; i < text.size() && !std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        if (text[i] == '-') p.sign = true;
        if (text[i] == '_') p.grouping = false;
    }
    p.width = number();
    if (i < text.size() && text[i] == '.') {
        ++i;
        p.places = number();
    }
    return p;
}

std::string Format(const Picture& picture, const Binding& value) {
    if (picture.kind == Picture::Kind::Text || !IsNumeric(value)) {
        return FitText(picture, value.Text());
    }
    NumericValue n = ReadNumeric(value);
    std::string hashes(picture.width > 0 ? picture.width : 1, '#');
    if (n.overflow || (n.scaled < 0 && !picture.sign)) return hashes;
    std::string whole, fraction;
    const bool negative = Rescale(n, picture.places, whole, fraction);
    std::string rest = picture.places > 0 ? "." + fraction : "";
    if (picture.grouping) {
        for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(at, ",");
    }
    std::string text = (negative ? "-" : "") + whole + rest;
    if (picture.width > 0 && static_cast<int>(text.size()) > picture.width) return hashes;
    return text;
}

namespace {

// Why typed text cannot be read by a picture into a variable; None when it can.
enum class Refusal { None, Text, NotNumber, Grouping, NotWhole, NoSign, Decimals, TooSmall, TooLarge };

// Groups of three digits between commas, as the display writes them ("1,000", "2,147,483,647").
bool GroupedAsShown(const std::string& whole) {
    std::size_t first = whole.find(',');
    if (first == 0 || first > 3 || whole[0] == '0') return false;
    for (std::size_t at = first; at < whole.size(); at += 4) {
        if (whole[at] != ',' || at + 4 > whole.size()) return false;
        for (std::size_t i = at + 1; i < at + 4; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(whole[i]))) return false;
        }
    }
    return true;
}

// The one reader of typed text: checks it against the picture and the variable, and stores it
// when nothing refuses it.
Refusal ReadTyped(const Picture& picture, const std::string& text, const Binding& value) {
    if (picture.kind == Picture::Kind::Text || !IsNumeric(value)) {
        if (!value.Bound()) return Refusal::Text;
        value.SetText(FitText(picture, text));
        return Refusal::None;
    }
    std::string plain = Trim(text);
    std::size_t signs = !plain.empty() && (plain[0] == '-' || plain[0] == '+') ? 1 : 0;
    std::size_t point = plain.find('.');
    std::string whole = plain.substr(signs, point == std::string::npos ? std::string::npos : point - signs);
    if (whole.find(',') != std::string::npos) {
        // The grouping character is taken only where the display would put it.
        if (!picture.grouping || plain.find(',', point) != std::string::npos || !GroupedAsShown(whole)) {
            return Refusal::Grouping;
        }
        std::erase(plain, ',');
    }
    if (plain.empty()) plain = "0";  // a cleared field reads as zero
    DecimalText d;
    if (!ReadDecimalText(plain, true, d)) return Refusal::NotNumber;
    if (picture.places == 0 && plain.find('.') != std::string::npos) return Refusal::NotWhole;
    if (d.negative && !picture.sign) return Refusal::NoSign;
    if (static_cast<int>(d.fraction.size()) > picture.places) return Refusal::Decimals;
    const Refusal beyond = d.negative ? Refusal::TooSmall : Refusal::TooLarge;
    // The value must show under the picture and fit the variable. The probe holds the 18 digits a
    // scaled value can have, so that whatever a variable takes and shows reads back.
    // With more places than it holds digits, it takes zero alone.
    Decimal probe(10, static_cast<uint8_t>(std::min(picture.places, 19)));
    if (!StoreNumeric(Binding(probe), d)) return beyond;
    if (Format(picture, Binding(probe)).find('#') != std::string::npos) return beyond;
    if (value.type == Binding::Type::Decimal) {
        // Rounding to the variable's places may lengthen the value (99.9999 to 100.000): what is
        // stored must show under the picture too, and what it shows must fit the probe again.
        Decimal stored = *static_cast<Decimal*>(value.address);
        if (!StoreNumeric(Binding(stored), d)) return beyond;
        if (Format(picture, Binding(stored)).find('#') != std::string::npos) return beyond;
        DecimalText rounded;
        if (!ReadDecimalText(Binding(stored).Text(), true, rounded) || !StoreNumeric(Binding(probe), rounded)) {
            return beyond;
        }
        *static_cast<Decimal*>(value.address) = stored;
        return Refusal::None;
    }
    // An integer variable cannot take typed decimals other than zeros.
    if (d.fraction.find_first_not_of('0') != std::string::npos) return Refusal::NotWhole;
    return StoreNumeric(value, d) ? Refusal::None : beyond;
}

// Room for a copy of any variable, so that a reading can be tried without changing the original.
struct Scratch {
    std::string text;
    Decimal decimal;
    int64_t number = 0;
};

Binding CopyInto(const Binding& b, Scratch& scratch) {
    Binding copy = b;
    if (!b.Bound()) return copy;
    switch (b.type) {
        case Binding::Type::Text: copy.address = &(scratch.text = *static_cast<std::string*>(b.address)); break;
        case Binding::Type::Decimal: copy.address = &(scratch.decimal = *static_cast<Decimal*>(b.address)); break;
        default: copy.address = &scratch.number; break;
    }
    return copy;
}

// The least and the most that typed text can give the variable under the picture, as the picture
// shows them. False when the picture takes zero alone.
bool TypedLimits(const Picture& picture, const Binding& value, std::string& least, std::string& most) {
    const int readable = ReadingDigits - picture.places;  // the whole digits a reading holds besides the places
    if (readable < 0) return false;
    // The most whole digits that show in the picture's width.
    auto shownDigits = [&](bool negative) {
        int k = 0;
        while (k < readable &&
               (picture.width <= 0 || (k + 1) + (picture.grouping ? k / 3 : 0) +
                                              (picture.places > 0 ? 1 + picture.places : 0) + (negative ? 1 : 0) <=
                                          picture.width)) {
            ++k;
        }
        return k;
    };
    int places = 0;
    int64_t low = 0, high = 0;
    if (value.type == Binding::Type::Decimal) {
        const Decimal& d = *static_cast<Decimal*>(value.address);
        places = std::min<int>(picture.places, d.places);
        const int whole = std::max(0, d.Digits() - d.places);
        high = Pow10(std::min(shownDigits(false), whole) + places) - 1;
        low = picture.sign ? 1 - Pow10(std::min(shownDigits(true), whole) + places) : 0;
    } else {
        const auto [lo, hi] = IntegerRange(value.type);
        high = std::min(hi, Pow10(shownDigits(false)) - 1);
        low = std::max(lo, picture.sign ? 1 - Pow10(shownDigits(true)) : 0);
    }
    if (low == 0 && high == 0) return false;
    Decimal shown(10, static_cast<uint8_t>(places));
    shown.scaled = low;
    least = Format(picture, Binding(shown));
    shown.scaled = high;
    most = Format(picture, Binding(shown));
    return true;
}

// Typed text as a reason can show it: control characters (a NUL above all, which would end the
// text for many a reader) written out as escapes.
std::string Visible(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            out += c;
            continue;
        }
        switch (c) {
            case '\0': out += "\\0"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: {
                static constexpr char hex[] = "0123456789abcdef";
                out += "\\x";
                out += hex[byte >> 4];
                out += hex[byte & 15];
            }
        }
    }
    return out;
}

// Typed text as a reason repeats it: a long paste is cut once, marked with an ellipsis, so that the
// reason itself still fits a window.
std::string Repeated(const std::string& text) {
    constexpr std::size_t RepeatedLength = 40;
    const std::string visible = Visible(text);
    return visible.size() <= RepeatedLength ? visible : CutText(visible, RepeatedLength) + "...";
}

}  // namespace

bool Deformat(const Picture& picture, const std::string& text, const Binding& value) {
    return ReadTyped(picture, text, value) == Refusal::None;
}

std::string RefusalReason(const Picture& picture, const std::string& text, const Binding& value) {
    const std::string t = Repeated(Trim(text));
    Scratch scratch;
    const Refusal refusal = ReadTyped(picture, text, CopyInto(value, scratch));
    switch (refusal) {
        case Refusal::None: return "";
        case Refusal::Text: return "\"" + t + "\" cannot be taken here";
        case Refusal::NotNumber: return t + " is not a number";
        case Refusal::Grouping: return t + ": commas go only between groups of three digits";
        case Refusal::NotWhole: return t + " is not a whole number";
        case Refusal::NoSign: return "no minus sign in this field";
        case Refusal::Decimals: return t + " has more than " + std::to_string(picture.places) + " decimals";
        case Refusal::TooSmall:
        case Refusal::TooLarge: break;
    }
    // Beyond the places a reading holds, the picture takes zero alone: no typed size is at fault.
    if (picture.places > ReadingDigits) {
        return "this field cannot take numbers with " + std::to_string(picture.places) + " decimals";
    }
    std::string why = t + (refusal == Refusal::TooSmall ? " is too small" : " is too large") + " for this field";
    if (std::string least, most; TypedLimits(picture, value, least, most)) {
        why += " (from " + least + " to " + most + ")";
    }
    return why;
}

Binding WHAT(const RecordRef& record, int n) {
    Binding b;
    if (!record.address || !record.layout || n < 1 || n > static_cast<int>(record.layout->size())) return b;
    const FieldDesc& f = (*record.layout)[n - 1];
    b.type = f.type;
    b.address = static_cast<char*>(record.address) + f.offset;
    return b;
}

}  // namespace rt
