// The message dialog's window definition "$WINDOW" and the numbers of its controls.
#pragma once

#include "runtime/window.h"

namespace fw {

inline constexpr const char* ErrorModuleDefinitions = "Brindleworth$Errors";
inline constexpr const char* MessageDialogLabel = "$WINDOW";

inline constexpr int DialogImage = 300;      // ?IMAGE
inline constexpr int DialogList = 200;       // ?LIST
inline constexpr int DialogMessage = 301;    // ?MESSAGE: the message being shown, whole
inline constexpr int DialogButtonBase = 99;  // button k from the right is control 99 + k
inline constexpr int DialogButtons = 8;

const rt::WindowDef& MessageDialogDefinition();

}  // namespace fw
