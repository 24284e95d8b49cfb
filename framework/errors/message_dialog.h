// The framework's own message window: an image, the history list and up to eight buttons from a
// button set; it ends when a button is pressed and reports that button's code.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/window/window_controller.h"
#include "runtime/messagebox.h"

namespace fw {

class ErrorManager;

class MessageDialog : public WindowController {
public:
    rt::ButtonSet BUTTONTYPES;
    std::string CAPTION;  // the dialog's own copy, released by Teardown
    ErrorManager* ERR = nullptr;
    int32_t ICON = 0;                           // 0: the default picture
    WINDOWCOMPONENT* HISTORYHANDLER = nullptr;  // not owned
    int32_t MSGBUTTONS = 0;
    std::array<rt::ButtonCode, 8> MSGBUTTONID{};  // MSGBUTTONID[k - 1]: the k-th button from the right
    rt::ButtonCode MSGRVAL{};                     // the default button on entry; the pressed one on exit, or the
                                                  // set's CloseAnswer when closed without one
    int32_t STYLE = 0;
    rt::Window* WIN = nullptr;

    // Stores what the dialog shows; called on a fresh dialog before Execute.
    void PrepareDialog(rt::Window* window, ErrorManager* errors, std::string_view caption, int32_t icon,
                       rt::ButtonSet buttons, rt::ButtonCode defaultButton, int32_t style);

    HandlerResult Setup() override;
    HandlerResult Teardown() override;
    HandlerResult OnAccepted() override;
    virtual void SetupExtraControls();  // the image's picture

    rt::ButtonCode ButtonCodeFor(int32_t control);  // the code of a shown button's control, else 0
};

}  // namespace fw
