// The runtime's message box.
#pragma once

#include <string>
#include <string_view>

namespace rt {

// One button of a message box; what a box answers (0 when it was closed without one).
enum class ButtonCode : int {
    ButtonOk = 1,
    ButtonYes = 2,
    ButtonNo = 4,
    ButtonAbort = 8,
    ButtonRetry = 16,
    ButtonIgnore = 32,
    ButtonCancel = 64,
    ButtonHelp = 128,
};

// A set of buttons: the sum of their codes, built with + or | (a code counts once). One code is a
// set of one; a set is never taken for a code.
class ButtonSet {
public:
    constexpr ButtonSet() = default;
    constexpr ButtonSet(ButtonCode button) : bits_(static_cast<int>(button)) {}
    static constexpr ButtonSet FromBits(int bits) {
        ButtonSet set;
        set.bits_ = bits;
        return set;
    }
    constexpr int Bits() const { return bits_; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr bool Has(ButtonCode button) const { return (bits_ & static_cast<int>(button)) != 0; }
    friend constexpr ButtonSet operator|(ButtonSet a, ButtonSet b) { return FromBits(a.bits_ | b.bits_); }
    friend constexpr ButtonSet operator+(ButtonSet a, ButtonSet b) { return a | b; }
    friend constexpr bool operator==(ButtonSet a, ButtonSet b) = default;

private:
    int bits_ = 0;
};
constexpr ButtonSet operator|(ButtonCode a, ButtonCode b) { return ButtonSet(a) | ButtonSet(b); }
constexpr ButtonSet operator+(ButtonCode a, ButtonCode b) { return ButtonSet(a) | ButtonSet(b); }

// Stock icons as four-byte designators 0xFF 0x01 n 0x7F.
std::string StockIcon(int n);
inline const std::string StockIcon3 = std::string("\xFF\x01\x03\x7F", 4);  // question / warning
inline const std::string StockIcon4 = std::string("\xFF\x01\x04\x7F", 4);  // information / error
// n of a stock designator, 0 when the text is none.
int StockIconNumber(const std::string& icon);

// What a question closed without a button answers (Escape, the close box, the window manager, a
// hang-up, a quit by signal): Cancel where it is shown, else No, else Ok, so that no close ever
// confirms what was asked. A set with none of them answers its default unless that is Yes, which
// a close never gives (0 then); an empty set answers its default.
ButtonCode CloseAnswer(ButtonSet shown, ButtonCode defaultButton);

// Shows a message box with the given buttons (an empty set gives OK) and returns the button
// pressed. A "|" in the text is shown as a line break; the text itself is not changed.
ButtonCode MessageBox(const std::string& text, const std::string& caption, const std::string& icon, ButtonSet buttons,
                      ButtonCode defaultButton, int style = 0);

// A message's text as shown: each "|" in it is a line break (`lineBreak`: on a single line, a space).
std::string ShownMessage(std::string_view text, char lineBreak = '\n');

// The label of a button code ("&Yes"), "" for a value that is not one button. A screen asks it
// with the codes it draws.
std::string ButtonLabel(int button);

}  // namespace rt
