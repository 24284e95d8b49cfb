/*
 * Reads display pictures and turns values into the text a control shows. Parse makes a Picture
 * from its written form, and Format applies it: texts are cut to the width, while numbers are
 * rounded, grouped and signed, or replaced by "#" when they cannot be shown. Rounding works on
 * decimal digits in a string, so no binary fraction can disturb the result.
 */
#include "runtime/picture.h"

#include "runtime/text_cut.h"
#include "runtime/values_p.h"

#include <cctype>
#include <utility>

namespace rt {

using namespace detail;

namespace {

constexpr int MaxPictureNumber = 9999;

// The value's digits at `places` decimals, rounded half away from zero, in exact decimal digits
// whatever the places on either side: whole (no leading zeros, "0" for none) and fraction. True
// when the rounded value is negative.
bool Rescale(const NumericValue& n, int places, std::string& whole, std::string& fraction) {
    // Negated as unsigned, because the smallest signed value has no positive counterpart.
    const uint64_t magnitude = n.scaled < 0 ? 0 - static_cast<uint64_t>(n.scaled) : static_cast<uint64_t>(n.scaled);
    std::string digits = std::to_string(magnitude);
    // Zeros in front leave at least one digit before the point: 5 with two places becomes "005",
    // which reads 0.05.
    if (static_cast<int>(digits.size()) <= n.places) digits.insert(0, n.places + 1 - digits.size(), '0');
    const std::size_t point = digits.size() - n.places;
    if (n.places > places) {
        // 9.996 to two places: the digit cut off is 6, "999" carries through to "000", and the "1"
        // put in front gives "1000", split into "10" and "00".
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
    // The sign is judged after rounding, so that -0.004 at two places shows as 0.00 without a
    // minus.
    return n.scaled < 0 && digits.find_first_not_of('0') != std::string::npos;
}

}  // namespace

namespace detail {

std::string FitText(const Picture& picture, std::string text) {
    return picture.width > 0 ? CutText(std::move(text), static_cast<std::size_t>(picture.width)) : text;
}

}  // namespace detail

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
    // Other characters before the width are skipped. "n-10.2" gives a sign, width 10 and two
    // places.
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
    // Without a sign in the picture a negative value shows as "#" even if it would round to zero,
    // since this is tested before rounding.
    if (n.overflow || (n.scaled < 0 && !picture.sign)) return hashes;
    std::string whole, fraction;
    const bool negative = Rescale(n, picture.places, whole, fraction);
    std::string rest = picture.places > 0 ? "." + fraction : "";
    if (picture.grouping) {
        // Working from the right keeps the positions still to come valid: "1234567" becomes
        // "1234,567", then "1,234,567".
        for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(at, ",");
    }
    std::string text = (negative ? "-" : "") + whole + rest;
    // Sign, commas and point all count towards the width, so 1,234,567 needs nine characters.
    if (picture.width > 0 && static_cast<int>(text.size()) > picture.width) return hashes;
    return text;
}

}  // namespace rt
