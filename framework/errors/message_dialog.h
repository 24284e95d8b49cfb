// The framework's own message window: an image, the history list and up to eight buttons from a
// button set; it ends when a button is pressed and reports that button's code.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/window/window_controller.h"

namespace fw {

class ErrorManager;

class MessageDialog : public WindowController {
public:
    int32_t BUTTONTYPES = 0;
    std::string CAPTION;                  // the dialog's own copy, released by Teardown
    ErrorManager* ERR = nullptr;
    int32_t ICON = 0;                     // 0: the default picture
    WINDOWCOMPONENT* HISTORYHANDLER = nullptr;  // not owned
    int32_t MSGBUTTONS = 0;
    std::array<int32_t, 8> MSGBUTTONID{};  // MSGBUTTONID[k - 1]: code of the k-th button from the right
    int32_t MSGRVAL = 0;                  // the default button on entry, the pressed one on exit
    int32_t STYLE = 0;
    rt::Window* WIN = nullptr;

    // Stores what the dialog shows; called on a fresh dialog before Execute.
    void PrepareDialog(rt::Window* window, ErrorManager* errors, std::string_view caption, int32_t icon,
                       int32_t buttons, int32_t defaultButton, int32_t style);

    uint8_t Setup() override;
    uint8_t Teardown() override;
    uint8_t OnAccepted() override;
    virtual void SetupExtraControls();  // the image's picture

    uint8_t ButtonCodeFor(int32_t control);  // the code of a shown button's control, else 0
};

}  // namespace fw
