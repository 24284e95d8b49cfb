// Raising and asking: an id becomes the thread's current error and its level's handler runs.
#include "framework/errors/error_manager.h"
#include "runtime/messagebox.h"
#include "runtime/process.h"

namespace fw {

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
        case Severity::SeverityNone: return HandleNone();
        case Severity::SeverityAsk:
        case Severity::SeverityDeclined: return HandleAsk();
        case Severity::SeverityInternal: return HandleInternal();
        case Severity::SeverityFatal: return HandleFatal();
        case Severity::SeverityInform: HandleInform(); return Severity::SeverityInform;
        default: return HandleOther();
    }
}

rt::ButtonCode ErrorManager::Prompt(uint16_t id, rt::ButtonSet buttons, rt::ButtonCode defaultButton) {
    if (Silent()) return defaultButton;
    LoadCurrentError(id);
    return ShowMessageBox(ExpandText(), CurrentTitle(), rt::StockIcon3, Severity::SeverityNone, buttons, defaultButton,
                          MSGSTYLE);
}

Severity ErrorManager::HandleNone() { return Severity::SeverityNone; }

Severity ErrorManager::HandleAsk() {
    const rt::ButtonCode answer = Report(ExpandText(), CurrentTitle(), rt::StockIcon3,
                                         rt::ButtonCode::ButtonYes | rt::ButtonCode::ButtonNo,
                                         rt::ButtonCode::ButtonYes, MSGSTYLE);
    return answer == rt::ButtonCode::ButtonYes ? Severity::SeverityNone : Severity::SeverityDeclined;
}

Severity ErrorManager::HandleInform() {
    Report(ExpandText(), CurrentTitle(), rt::StockIcon4, rt::ButtonCode::ButtonOk, rt::ButtonCode::ButtonOk, MSGSTYLE);
    return Severity::SeverityInform;
}

Severity ErrorManager::HandleFatal() {
    const std::string text = ExpandText();
    Report(text + "  Press OK to end this application", CurrentTitle(), rt::StockIcon4, rt::ButtonCode::ButtonOk,
           rt::ButtonCode::ButtonOk, MSGSTYLE);
    // The title and the message both: what failed and why is the last thing the program says, and
    // the only thing a user sees once the window is gone or was never shown.
    rt::HALT(FatalExitCode, CurrentTitle() + ": " + text);
}

Severity ErrorManager::HandleInternal() { return HandleFatal(); }

Severity ErrorManager::HandleOther() { return HandleInternal(); }

}  // namespace fw
