/*
 * Brings a message box request into a form a screen can rely on and passes it to the current
 * screen, whose answer goes back unchanged. The set it hands on has at least one button, and the
 * default is exactly one button of that set. The other functions are conversions that keep no
 * state between calls.
 */
#include "runtime/messagebox.h"

#include "runtime/screen.h"

namespace rt {

std::string StockIcon(int n) { return std::string{'\xFF', '\x01', static_cast<char>(n), '\x7F'}; }

int StockIconNumber(const std::string& icon) {
    if (icon.size() == 4 && icon[0] == '\xFF' && icon[1] == '\x01' && icon[3] == '\x7F') {
        // Read as unsigned, so that a number above 127 does not come back negative where char is
        // signed.
        return static_cast<unsigned char>(icon[2]);
    }
    return 0;
}

std::string ShownMessage(std::string_view text, char lineBreak) {
    std::string shown(text);
    for (char& ch : shown) {
        if (ch == '|') ch = lineBreak;
    }
    return shown;
}

std::string ButtonLabel(int button) {
    switch (static_cast<ButtonCode>(button)) {
        case ButtonCode::ButtonOk: return "&OK";
        case ButtonCode::ButtonYes: return "&Yes";
        case ButtonCode::ButtonNo: return "&No";
        case ButtonCode::ButtonAbort: return "&Abort";
        case ButtonCode::ButtonRetry: return "&Retry";
        case ButtonCode::ButtonIgnore: return "&Ignore";
        case ButtonCode::ButtonCancel: return "Cancel";
        case ButtonCode::ButtonHelp: return "&Help";
        default: return "";
    }
}

ButtonCode CloseAnswer(ButtonSet shown, ButtonCode defaultButton) {
    if (shown.Empty()) return defaultButton;
    for (ButtonCode safe : {ButtonCode::ButtonCancel, ButtonCode::ButtonNo, ButtonCode::ButtonOk}) {
        if (shown.Has(safe)) return safe;
    }
    return defaultButton == ButtonCode::ButtonYes ? ButtonCode{} : defaultButton;
}

ButtonCode MessageBox(const std::string& text, const std::string& caption, const std::string& icon, ButtonSet buttons,
                      ButtonCode defaultButton, int) {
    // Only the eight codes are buttons; none at all gives OK. A default outside the set falls to
    // the first button of the set.
    int bits = buttons.Bits() & 0xFF;
    if (bits == 0) bits = static_cast<int>(ButtonCode::ButtonOk);
    int chosen = static_cast<int>(defaultButton);
    // A default that names several buttons is refused as well as one outside the set. For Yes and
    // No (2 + 4 = 6) with a default of Ok (1), 1 & 6 is 0, so the lowest bit of 6 is taken: 2,
    // Yes.
    if ((chosen & bits) == 0 || (chosen & (chosen - 1)) != 0) chosen = bits & -bits;
    return CurrentScreen().MessageBox(text, caption, icon, ButtonSet::FromBits(bits), static_cast<ButtonCode>(chosen));
}

}  // namespace rt
