// The runtime's message box.
#pragma once

#include <string>

namespace rt {

inline constexpr int ButtonOk = 1;
inline constexpr int ButtonYes = 2;
inline constexpr int ButtonNo = 4;
inline constexpr int ButtonAbort = 8;
inline constexpr int ButtonRetry = 16;
inline constexpr int ButtonIgnore = 32;
inline constexpr int ButtonCancel = 64;
inline constexpr int ButtonHelp = 128;

// Stock icons as four-byte designators 0xFF 0x01 n 0x7F.
std::string StockIcon(int n);
inline const std::string StockIcon3 = std::string("\xFF\x01\x03\x7F", 4);  // question / warning
inline const std::string StockIcon4 = std::string("\xFF\x01\x04\x7F", 4);  // information / error
// n of a stock designator, 0 when the text is none.
int StockIconNumber(const std::string& icon);

// Shows a message box with the given buttons (a sum of button codes; 0 gives OK) and returns the
// button pressed. A "|" in the text is shown as a line break; the text itself is not changed.
int MessageBox(const std::string& text, const std::string& caption, const std::string& icon,
               int buttons, int defaultButton, int style = 0);

// The label of a button code ("&Yes"), "" for a code that is not one button.
std::string ButtonLabel(int button);

}  // namespace rt
