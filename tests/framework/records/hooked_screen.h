// A headless screen on which a test acts while a message box is up: the other copy of the program
// lets go of its lock there, say.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/headless/headless_screen.h"

struct HookedScreen : rt::HeadlessScreen {
    std::function<void(const std::string& caption)> onBox;
    rt::ButtonCode MessageBox(const std::string& text, const std::string& caption, const std::string& icon,
                              rt::ButtonSet buttons, rt::ButtonCode defaultButton) override {
        if (onBox) onBox(caption);
        return HeadlessScreen::MessageBox(text, caption, icon, buttons, defaultButton);
    }
    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (const auto& box : Boxes()) captions.push_back(box.caption);
        return captions;
    }
};
