// The runtime's message box as a Qt dialog.
#pragma once

#include <QWidget>
#include <string>

#include "runtime/messagebox.h"

namespace rt::qt {

// Shows the box modally over `parent` with exactly the buttons of `buttons` and returns the one
// pressed; closed without a button it returns `defaultButton`.
ButtonCode ShowMessageBox(QWidget* parent, const std::string& text, const std::string& caption, const std::string& icon,
                          ButtonSet buttons, ButtonCode defaultButton);
// Closes every message box on the screen, each answering as closed without a button.
void CloseMessageBoxes();

}  // namespace rt::qt
