#include "framework/errors/message_dialog_window.h"

namespace fw {
namespace {

// Button k from the right, control DialogButtonBase + k.
rt::ControlDef Button(int fromRight, const char* name, const char* text, int x) {
    // The callers place the buttons 40 units apart at a width of 36, which leaves gaps of 4:
    // button k stands at x = 284 - 40 * (k - 1).
    rt::ControlDef button{DialogButtonBase + fromRight, name, rt::ControlKind::Button, text, x, 80, 36, 14};
    button.hidden = true;
    return button;
}

// The message being shown stands above the history, wrapped and whole: the window grows to fit it.
// The window takes the screen's font, as every other window does.
rt::WindowDef Build() {
    // 4 units to spare at the right, as at the left, so that the rightmost button keeps off the border.
    rt::WindowDef window{ErrorModuleDefinitions, MessageDialogLabel, "Error", rt::Default, rt::Default, 324, 96};
    window.asks = true;
    rt::ControlDef message{DialogMessage, "?MESSAGE", rt::ControlKind::Prompt, "", 32, 4, 286, 8};
    message.grows = true;
    window.controls = {
        {DialogImage, "?IMAGE", rt::ControlKind::Image, "", 2, 4, 26, 28},
        message,
        {DialogList, "?LIST", rt::ControlKind::List, "", 32, 16, 286, 59},
        Button(8, "?BUTTON1", "Button 1", 4),
        Button(7, "?BUTTON2", "Button 2", 44),
        Button(6, "?BUTTON3", "Button 3", 84),
        Button(5, "?BUTTON4", "Button 4", 124),
        Button(4, "?BUTTON5", "Button 5", 164),
        Button(3, "?BUTTON6", "Button 6", 204),
        Button(2, "?BUTTON7", "Button 7", 244),
        Button(1, "?BUTTON8", "Button 8", 284),
    };
    window.controls[2].format = "217L(2)|M~Message~S(255)@s255@42L(2)|M~Category~L(1)@s255@";
    return window;
}

}  // namespace

const rt::WindowDef& MessageDialogDefinition() {
    static const rt::WindowDef definition = Build();
    return definition;
}

}  // namespace fw
