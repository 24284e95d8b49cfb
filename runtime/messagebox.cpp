#include "runtime/messagebox.h"

#include "runtime/screen.h"

namespace rt {

std::string StockIcon(int n) { return std::string{'\xFF', '\x01', static_cast<char>(n), '\x7F'}; }

int StockIconNumber(const std::string& icon) {
    if (icon.size() == 4 && icon[0] == '\xFF' && icon[1] == '\x01' && icon[3] == '\x7F') {
        return static_cast<unsigned char>(icon[2]);
    }
    return 0;
}

std::string ButtonLabel(int button) {
    switch (static_cast<ButtonCode>(button)) {
        case ButtonOk: return "&OK";
        case ButtonYes: return "&Yes";
        case ButtonNo: return "&No";
        case ButtonAbort: return "&Abort";
        case ButtonRetry: return "&Retry";
        case ButtonIgnore: return "&Ignore";
        case ButtonCancel: return "Cancel";
        case ButtonHelp: return "&Help";
        default: return "";
    }
}

ButtonCode CloseAnswer(ButtonSet shown, ButtonCode defaultButton) {
    if (shown.Empty()) return defaultButton;
    for (ButtonCode safe : {ButtonCancel, ButtonNo, ButtonOk}) {
        if (shown.Has(safe)) return safe;
    }
    return defaultButton == ButtonYes ? ButtonCode{} : defaultButton;
}

ButtonCode MessageBox(const std::string& text, const std::string& caption, const std::string& icon, ButtonSet buttons,
                      ButtonCode defaultButton, int) {
    // Only the eight codes are buttons; none at all gives OK. A default outside the set falls to
    // the first button of the set.
    int bits = buttons.Bits() & 0xFF;
    if (bits == 0) bits = static_cast<int>(ButtonOk);
    int chosen = static_cast<int>(defaultButton);
    if ((chosen & bits) == 0 || (chosen & (chosen - 1)) != 0) chosen = bits & -bits;
    return CurrentScreen().MessageBox(text, caption, icon, ButtonSet::FromBits(bits), static_cast<ButtonCode>(chosen));
}

}  // namespace rt
