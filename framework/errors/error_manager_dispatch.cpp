// Raising and asking: an id becomes the thread's current error and its level's handler runs.
#include "framework/errors/error_manager.h"
#include "runtime/messagebox.h"
#include "runtime/process.h"

namespace fw {

uint8_t ErrorManager::Raise(uint16_t id) {
    CaptureRuntimeErrors();
    return Dispatch(id);
}

uint8_t ErrorManager::Dispatch(uint16_t id) {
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

int32_t ErrorManager::Prompt(uint16_t id, int32_t buttons, int32_t defaultButton) {
    if (Silent()) return defaultButton;
    LoadCurrentError(id);
    return ShowMessageBox(ExpandText(), CurrentTitle(), rt::StockIcon3, SeverityNone, buttons, defaultButton,
                          MSGSTYLE);
}

uint8_t ErrorManager::HandleNone() { return SeverityNone; }

uint8_t ErrorManager::HandleAsk() {
    int32_t answer = Report(ExpandText(), CurrentTitle(), rt::StockIcon3, rt::ButtonYes + rt::ButtonNo,
                            rt::ButtonYes, MSGSTYLE);
    return answer == rt::ButtonYes ? SeverityNone : SeverityDeclined;
}

uint8_t ErrorManager::HandleInform() {
    Report(ExpandText(), CurrentTitle(), rt::StockIcon4, rt::ButtonOk, rt::ButtonOk, MSGSTYLE);
    return SeverityInform;
}

uint8_t ErrorManager::HandleFatal() {
    Report(ExpandText() + "  Press OK to end this application", CurrentTitle(), rt::StockIcon4, rt::ButtonOk,
           rt::ButtonOk, MSGSTYLE);
    rt::HALT(FatalExitCode, CurrentTitle());
}

uint8_t ErrorManager::HandleInternal() { return HandleFatal(); }

uint8_t ErrorManager::HandleOther() { return HandleInternal(); }

}  // namespace fw
