// The runtime's message box as a Qt dialog.
#pragma once

#include <QWidget>
#include <string>

namespace rt::qt {

// Shows the box modally over `parent` with exactly the buttons of `buttons` (a sum of button
// codes) and returns the code pressed; closed without a button it returns `defaultButton`.
int ShowMessageBox(QWidget* parent, const std::string& text, const std::string& caption, const std::string& icon,
                   int buttons, int defaultButton);
// Closes every message box on the screen, each answering as closed without a button.
void CloseMessageBoxes();

}  // namespace rt::qt
