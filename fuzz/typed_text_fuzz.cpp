// Typed text read by a picture into a variable, for any text and every kind of picture and
// variable. Text the picture refuses leaves the variable as it was; text it takes shows under
// the picture, and that shown text reads back to the same value. A refusal says why.
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/text_cut.h"
#include "runtime/typed_text.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

// The variables a window can bind, one of each.
struct Variables {
    uint8_t byte = 7;
    int16_t shortValue = -7;
    uint16_t ushort = 7;
    int32_t longValue = -7;
    rt::Decimal decimal;
    std::string text = "seven";

    rt::Binding Pick(int kind) {
        switch (kind) {
            case 0: return rt::Binding(byte);
            case 1: return rt::Binding(shortValue);
            case 2: return rt::Binding(ushort);
            case 3: return rt::Binding(longValue);
            case 4: return rt::Binding(decimal);
            default: return rt::Binding(text);
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    // Four bytes choose the picture and the variable; the rest is the typed text.
    rt::Picture picture;
    picture.kind = data[0] & 1 ? rt::Picture::Kind::Number : rt::Picture::Kind::Text;
    picture.width = data[0] >> 1 & 31;
    picture.places = data[1] & 0x1F;  // beyond the 18 digits a value holds, too
    picture.sign = data[1] & 0x80;
    picture.grouping = data[1] & 0x40;
    const int kind = data[2] % 6;
    Variables vars;
    const uint8_t decimalSize = static_cast<uint8_t>(1 + data[3] % 9);
    vars.decimal = rt::Decimal(decimalSize, static_cast<uint8_t>((data[3] >> 4) % (2 * decimalSize)));
    rt::storedec(vars.decimal, 1.5, vars.decimal.size, vars.decimal.places);
    const std::string typed(reinterpret_cast<const char*>(data + 4), size - 4);

    rt::Binding variable = vars.Pick(kind);
    const std::string before = variable.Text();
    // The reason is given exactly when the text is refused, and holds no NUL that would cut it.
    const std::string why = rt::RefusalReason(picture, typed, variable);
    Require(variable.Text() == before);
    Require(why.find('\0') == std::string::npos);
    const bool taken = rt::Deformat(picture, typed, variable);
    Require(why.empty() == taken);
    if (!taken) {
        Require(variable.Text() == before);
        return 0;
    }
    if (picture.kind == rt::Picture::Kind::Text || kind == 5) {
        const std::string expected = picture.width > 0 ? rt::CutText(typed, picture.width) : typed;
        if (kind == 5) Require(vars.text == expected);
        return 0;
    }
    const std::string shown = rt::Format(picture, variable);
    Require(shown.find('#') == std::string::npos);
    const std::string value = variable.Text();
    Require(rt::Deformat(picture, shown, variable));
    Require(variable.Text() == value);
    return 0;
}
