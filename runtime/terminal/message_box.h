// The runtime's message box in the terminal: a box over the windows with exactly the requested
// buttons, the default marked, "|" as a line break.
#pragma once

#include <string>
#include <vector>

#include "runtime/messagebox.h"
#include "runtime/terminal/cells.h"
#include "runtime/terminal/keys.h"
#include "runtime/terminal/labels.h"

namespace rt::terminal {

class MessageBoxView {
public:
    MessageBoxView(const std::string& text, const std::string& caption, const std::string& icon, ButtonSet buttons,
                   ButtonCode defaultButton);
    void Draw(int columns, int rows);
    // The button the key or click answers with, ButtonCode{} while the box stays.
    ButtonCode Key(const KeyPress& key);
    ButtonCode Click(int x, int y);
    ButtonCode EscapeAnswer() const;  // the close box: the set's CloseAnswer

private:
    struct Button {
        ButtonCode code;
        Label label;
        Cells cells;  // as last drawn
    };
    std::string text_;  // "|" read as a line break
    std::string caption_, symbol_;
    std::vector<Button> buttons_;
    ButtonSet shown_;
    ButtonCode defaultButton_{};
    int focus_ = 0;  // index into buttons_
};

}  // namespace rt::terminal
