#include "runtime/typed_text.h"

#include "runtime/text_cut.h"
#include "runtime/values_p.h"

#include <cctype>

namespace rt {

using namespace detail;

namespace {

constexpr int ReadingDigits = 18;  // the digits a reading of typed text holds, its places among them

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

}  // namespace rt
