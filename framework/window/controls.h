// A window definition's controls written one a line, as data: each maker fills the fields its
// kind uses and leaves the rest to the runtime's defaults.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "runtime/window.h"

namespace fw {

inline constexpr int ButtonWidth = 44;  // a button's width when the definition gives none

inline rt::ControlDef Prompt(std::string name, std::string text, int x, int y) {
    return {.name = std::move(name), .kind = rt::ControlKind::Prompt, .text = std::move(text), .x = x, .y = y};
}
// An entry showing its variable by `picture` ("s30", "n-10.2").
inline rt::ControlDef Entry(std::string name, std::string picture, int x, int y, int w) {
    return {
        .name = std::move(name), .kind = rt::ControlKind::Entry, .text = std::move(picture), .x = x, .y = y, .w = w};
}
inline rt::ControlDef Button(std::string name, std::string text, int x, int y, int w = ButtonWidth) {
    return {.name = std::move(name), .kind = rt::ControlKind::Button, .text = std::move(text), .x = x, .y = y, .w = w};
}
// The button Enter presses.
inline rt::ControlDef DefaultButton(std::string name, std::string text, int x, int y, int w = ButtonWidth) {
    rt::ControlDef button = Button(std::move(name), std::move(text), x, y, w);
    button.isDefault = true;
    return button;
}
// A button that closes the window as its close box does.
inline rt::ControlDef CloseButton(std::string name, std::string text, int x, int y, int w = ButtonWidth) {
    rt::ControlDef button = Button(std::move(name), std::move(text), x, y, w);
    button.standardAction = rt::StdActionClose;
    return button;
}
// A list named for screen readers by `text`, its columns as `format` lays them out.
inline rt::ControlDef List(std::string name, std::string text, int x, int y, int w, int h, std::string format) {
    return {.name = std::move(name),
            .kind = rt::ControlKind::List,
            .text = std::move(text),
            .x = x,
            .y = y,
            .w = w,
            .h = h,
            .format = std::move(format)};
}

// A window definition: the module and label that name it, its caption and size, its controls.
inline rt::WindowDef Window(std::string module, std::string label, std::string caption, int w, int h,
                            std::vector<rt::ControlDef> controls) {
    return {.module = std::move(module),
            .label = std::move(label),
            .caption = std::move(caption),
            .w = w,
            .h = h,
            .controls = std::move(controls)};
}

}  // namespace fw
