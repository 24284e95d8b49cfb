// A main sequence's work that the message dialog tests share: two messages recorded silently in
// the error history, then the history shown in the message dialog with the given buttons.
#pragma once

#include <cstdint>
#include <string>

#include "app/thread_variables.h"
#include "framework/errors/error_manager.h"
#include "framework/program/program.h"
#include "runtime/messagebox.h"

// The button that answered the dialog; `second` is the newest message.
inline rt::ButtonCode ShowTwoMessagesInTheHistory(
    rt::ButtonSet buttons, rt::ButtonCode defaultButton,
    const std::string& second = "The record was changed by another station") {
    fw::ErrorManager& errors = fw::Errors();
    errors.Setup(&fw::ThreadErrorContext());
    errors.SetHistoryThreshold(10);
    errors.SetSilent(true);
    errors.Report("The file could not be opened", "Files", "", rt::ButtonOk, rt::ButtonOk, 0);
    errors.Report(second, "Records", "", rt::ButtonOk, rt::ButtonOk, 0);
    errors.SetSilent(false);
    return errors.ShowWithHistory("Errors History", "", 0, buttons, defaultButton);
}
