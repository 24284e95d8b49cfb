// Raising and asking: an id becomes the thread's current error and its level's handler runs.
#include "framework/errors/error_manager.h"
#include "runtime/messagebox.h"
#include "runtime/process.h"

namespace fw {

// Turns an error id into a user-visible reaction and a severity for the caller. Raise first
// captures the runtime's error state, so that placeholders show it as it was at the call, and
// Dispatch then loads the entry and picks a handler by its level. The showing handlers go through
// Report, while Prompt goes straight to the message box and is neither logged nor recorded.
Severity ErrorManager::Raise(uint16_t id) {
    CaptureRuntimeErrors();
    return Dispatch(id);
}

Severity ErrorManager::RaiseAbout(uint16_t id, std::string_view file) {
    if (ErrorContext* context = ThreadContext()) context->V.FILENAME = file;
    return Raise(id);
}

Severity ErrorManager::Dispatch(uint16_t id) {
    LoadCurrentError(id);
    switch (CurrentLevel()) {
        case SeverityNone: return HandleNone();
        case SeverityAsk:
        case SeverityDeclined: return HandleAsk();
        case SeverityInternal: return HandleInternal();
        case SeverityFatal: return HandleFatal();
        case SeverityInform: HandleInform(); return SeverityInform;
        default: return HandleOther();
    }
}

rt::ButtonCode ErrorManager::Prompt(uint16_t id, rt::ButtonSet buttons, rt::ButtonCode defaultButton) {
    // Silent mode answers before LoadCurrentError, so the thread's current error stays as it was.
    if (Silent()) return defaultButton;
    LoadCurrentError(id);
    return ShowMessageBox(ExpandText(), CurrentTitle(), rt::StockIcon3, SeverityNone, buttons, defaultButton, MSGSTYLE);
}

Severity ErrorManager::HandleNone() { return SeverityNone; }

Severity ErrorManager::HandleAsk() {
    const rt::ButtonCode answer = Report(ExpandText(), CurrentTitle(), rt::StockIcon3, rt::ButtonYes | rt::ButtonNo,
                                         rt::ButtonYes, MSGSTYLE);
    // Yes is also the default that Report returns when it displays nothing, so a silent question
    // counts as agreed and gives SeverityNone.
    return answer == rt::ButtonYes ? SeverityNone : SeverityDeclined;
}

Severity ErrorManager::HandleInform() {
    Report(ExpandText(), CurrentTitle(), rt::StockIcon4, rt::ButtonOk, rt::ButtonOk, MSGSTYLE);
    return SeverityInform;
}

Severity ErrorManager::HandleFatal() {
    const std::string text = ExpandText();
    Report(text + "  Press OK to end this application", CurrentTitle(), rt::StockIcon4, rt::ButtonOk, rt::ButtonOk,
           MSGSTYLE);
    // The title and the message both: what failed and why is the last thing the program says, and
    // the only thing a user sees once the window is gone or was never shown.
    rt::HALT(FatalExitCode, CurrentTitle() + ": " + text);
}

Severity ErrorManager::HandleInternal() { return HandleFatal(); }

Severity ErrorManager::HandleOther() { return HandleInternal(); }

}  // namespace fw
