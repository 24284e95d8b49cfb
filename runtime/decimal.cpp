/*
 * Converts between text, doubles and scaled integers by way of decimal digits, so that rounding
 * follows the number as written. DecimalText is the form in the middle: a sign, the whole digits
 * without leading zeros, and the fraction digits. The readers fill it from text and FromDouble
 * from a double, and the other conversions take their results from it. The readers append digits,
 * so each call needs a fresh one.
 */
#include "runtime/decimal.h"

#include "runtime/values_p.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace rt {

using namespace detail;

namespace detail {

// Holds for n up to 18, the largest power of ten that fits int64_t; ToScaled stays within that.
int64_t Pow10(int n) {
    int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

std::string Trim(const std::string& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r' || text[e - 1] == '\n')) --e;
    return text.substr(b, e - b);
}

namespace {
// Reads "[-+]digits[.digits]" from the start into `out`; the index after it, or npos for no number.
std::size_t ReadPlain(const std::string& text, DecimalText& out) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) out.negative = text[i++] == '-';
    std::size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        // Leading zeros are dropped but still counted in digits, so "0" is a number with an empty
        // whole part, while "-" or "." alone is none.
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
    return digits == 0 ? std::string::npos : i;
}

// Moves the point of `d` by `shift` places (to the right when positive).
void ShiftPoint(DecimalText& d, int shift) {
    // Joins the digits and cuts them again at the new point. For 12.5 shifted by -3, the digits
    // are 125 and the point is 2 - 3 = -1, so one zero goes in front and the cut at 0 leaves the
    // fraction 0125.
    std::string digits = d.whole + d.fraction;
    int point = static_cast<int>(d.whole.size()) + shift;
    if (point < 0) {
        digits.insert(0, static_cast<std::size_t>(-point), '0');
        point = 0;
    }
    if (point > static_cast<int>(digits.size())) digits.append(static_cast<std::size_t>(point) - digits.size(), '0');
    d.whole = digits.substr(0, static_cast<std::size_t>(point));
    d.fraction = digits.substr(static_cast<std::size_t>(point));
    // Keeps the whole part free of leading zeros; when it is all zeros the search gives npos, and
    // min turns that into erasing everything.
    d.whole.erase(0, std::min(d.whole.find_first_not_of('0'), d.whole.size()));
}
}  // namespace

bool ReadDecimalText(const std::string& text, bool all, DecimalText& out) {
    const std::size_t end = ReadPlain(text, out);
    return end != std::string::npos && (!all || end == text.size());
}

bool ReadStoredNumber(const std::string& text, bool all, DecimalText& out) {
    std::size_t i = ReadPlain(text, out);
    if (i == std::string::npos) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        const bool down = j < text.size() && text[j] == '-';
        if (j < text.size() && (text[j] == '-' || text[j] == '+')) ++j;
        // Beyond 64 places every number is out of any variable's reach or below its last place,
        // and the digits it keeps still tell which.
        int exponent = 0;
        const std::size_t first = j;
        for (; j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])); ++j)
            exponent = std::min(exponent * 10 + (text[j] - '0'), 64);
        // With no digits after the e, as in "1e+", i stays at the e: the text fails if all of it
        // must be a number, and otherwise reads as 1.
        if (j > first) {
            ShiftPoint(out, down ? -exponent : exponent);
            i = j;
        }
    }
    return !all || i == text.size();
}

// Rounds half away from zero: 1.235 at 2 places gives the digits 123, then 124 because a 5
// follows, and -1.235 gives -124. A number that does not fit returns false and leaves scaled as it
// was.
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
    // Rounding up can add a digit: 99.995 at 2 places and 4 digits passes the length test as 9999,
    // then becomes 10000.
    if (v >= Pow10(std::min(maxDigits, 18))) return false;
    scaled = d.negative ? -v : v;
    return true;
}

// to_chars writes the shortest digits that read back as the same double, so 1.005, held slightly
// below that, still rounds to 1.01 at 2 places. The value must be finite, which both callers check
// first.
DecimalText FromDouble(double value) {
    char buffer[512];  // the longest plain form of a double has some 330 characters
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    DecimalText d;
    if (error == std::errc{}) ReadDecimalText(std::string(buffer, end), false, d);
    return d;
}

}  // namespace detail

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
        // Infinity, NaN and numbers too long for the target all end here; only overflow tells this
        // 0 from a real one.
        target.scaled = 0;
        target.overflow = true;
    }
}

double TextToNumber(const std::string& text) {
    DecimalText d;
    std::string t = Trim(text);
    if (!ReadDecimalText(t, false, d)) return 0;
    // The added zeros keep a digit on both sides of the point: ".5" becomes 0.50 and "12" becomes
    // 12.0. An exponent is not read, so "1e3" gives 1.
    std::string plain = (d.negative ? "-" : "") + (d.whole.empty() ? "0" : d.whole) + "." + d.fraction + "0";
    return std::strtod(plain.c_str(), nullptr);
}

int64_t TextToInteger(const std::string& text) {
    DecimalText d;
    if (!ReadDecimalText(Trim(text), false, d)) return 0;
    // The magnitude in 64 bits unsigned; the negative side reaches one further than the positive.
    const uint64_t limit = d.negative ? uint64_t{1} << 63 : std::numeric_limits<int64_t>::max();
    uint64_t magnitude = 0;
    // An empty whole part, as from "0" or ".7", is an error to from_chars that leaves magnitude at
    // 0, the right result, so only overflow is tested. The fraction is dropped: "-3.9" gives -3.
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
    // Minus zero comes out as "0", while -0.5 keeps its sign.
    if (d.negative && s != "0") s.insert(0, "-");
    return s;
}

}  // namespace rt
