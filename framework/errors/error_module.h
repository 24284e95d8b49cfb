// The error module's process and link steps, and the prepared message dialog window.
#pragma once

#include "runtime/process.h"
#include "runtime/window.h"

namespace fw {

// ProcessStartStep: registers and prepares the message dialog's window "$WINDOW".
void ErrorModuleProcessStart();
// LinkStep: binds the error-log file definition to the ASCII text-file driver.
void ErrorModuleLink();
// ProcessEndStep: destroys the error-log file definition and frees the prepared window.
void ErrorModuleProcessEnd();
// The error module's row of a program's module table.
inline constexpr rt::ModuleEntry ErrorModule{.ProcessStartStep = ErrorModuleProcessStart,
                                             .ProcessEndStep = ErrorModuleProcessEnd,
                                             .LinkStep = ErrorModuleLink};

// The prepared message dialog window; null before the process start step or after the end step.
rt::Window* MessageDialogWindow();

// A window for one message dialog: the prepared one while no other dialog shows it, else one of
// its own from the same definition (a dialog on another thread, or over another dialog, is open).
// Null before the process start step.
rt::Window* TakeMessageDialogWindow();
// Gives back a window of TakeMessageDialogWindow once its dialog has closed.
void ReturnMessageDialogWindow(rt::Window* window);

}  // namespace fw
