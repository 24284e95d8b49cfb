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
    switch (button) {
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

int MessageBox(const std::string& text, const std::string& caption, const std::string& icon, int buttons,
               int defaultButton, int) {
    // Only the eight codes are buttons; none at all gives OK. A default outside the set falls to
    // the first button of the set.
    buttons &= 0xFF;
    if (buttons == 0) buttons = ButtonOk;
    if ((defaultButton & buttons) == 0 || (defaultButton & (defaultButton - 1)) != 0) {
        defaultButton = buttons & -buttons;
    }
    return CurrentScreen().MessageBox(text, caption, icon, buttons, defaultButton);
}

}  // namespace rt
