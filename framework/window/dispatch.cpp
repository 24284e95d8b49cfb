// Event dispatch: the order in which the handlers and the components see an event, and the
// default behaviour of each handler.
#include "framework/window/toolbar_dispatcher.h"
#include "framework/window/window_controller.h"

namespace fw {

namespace {
constexpr int ListKind = 37;  // what PropKind reads for a list control
}  // namespace

HandlerResult WindowController::HandleEvent() {
    if (rt::FIELD() == 0) {
        if (const HandlerResult result = OnWindowEvent(); result != ResultGoOn) return result;
    }
    HandlerResult result = ResultGoOn;
    switch (rt::EVENT()) {
    case rt::EventAccepted: result = OnAccepted(); break;
    case rt::EventNewSelection: result = OnNewSelection(); break;
    case rt::EventAlertKey:
        if (HISTORYKEY != 0 && rt::KEYCODE() == HISTORYKEY) RecallField(rt::FOCUS());
        break;
    case rt::EventRejected: result = OnRejected(); break;
    case rt::EventSelected: result = OnSelected(); break;
    case rt::Event561: rt::POST(rt::Event1023, 0, 0, 1); break;
    default: break;
    }
    if (result != ResultGoOn) return result;
    if (rt::FIELD() != 0) {
        if (const HandlerResult fieldResult = OnFieldEvent(); fieldResult != ResultGoOn) return fieldResult;
    }
    const std::size_t count = CL->Records();
    for (std::size_t position = 1; position <= count; ++position) {
        CL->Get(position);
        const HandlerResult componentResult = CL->buffer.WC->HandleEvent();
        if (componentResult != ResultGoOn) return componentResult;
    }
    if (AUTOREFRESH) {
        for (std::size_t position = 1; position <= count; ++position) {
            CL->Get(position);
            if (CL->buffer.WC->NeedsRefresh()) {
                Refresh(0);
                break;
            }
        }
    }
    return ResultGoOn;
}

HandlerResult WindowController::OnWindowEvent() {
    switch (rt::EVENT()) {
    case rt::EventCloseWindow:
    case rt::EventCloseAll: return OnCloseRequest();
    case rt::EventOpenWindow:
        if (!(INITED & InitedAfterOpen)) AfterOpen();
        if (FIRSTFIELD != 0) rt::SELECT(FIRSTFIELD);
        return ResultGoOn;
    case rt::EventGainFocus:
        if (RESETONGAINFOCUS) FORCEDRESET = 1;
        return ResultGoOn;
    case rt::Event518:
        if (INITED & InitedAfterOpen) {
            Refresh(0);
        } else {
            AfterOpen();
        }
        return ResultGoOn;
    case rt::EventNotify: {
        int32_t code = 0, thread = 0, parameter = 0;
        if (rt::NOTIFICATION(code, thread, parameter) != 0) return OnNotify(code, thread, parameter);
        return ResultGoOn;
    }
    case rt::EventCompleted: return OnCompleted();
    case rt::Event561:
        if (INITED & Inited561Seen) {
            Refresh(0);
        } else {
            INITED |= Inited561Seen;
        }
        return ResultGoOn;
    default: return ResultGoOn;
    }
}

HandlerResult WindowController::OnAccepted() {
    const int32_t accepted = rt::ACCEPTED();
    if (TOOLBAR != nullptr) {
        TOOLBAR->HandleEvent(VCRREQUEST, *this);
        if (accepted == DittoButton) RecallField(rt::FOCUS());
    }
    const std::size_t count = BUTTONS->Records();
    for (std::size_t position = 1; position <= count; ++position) {
        BUTTONS->Get(position);
        if (BUTTONS->buffer.CONTROL == accepted) {
            Respond(BUTTONS->buffer.ACTION);
            return ResultConsumed;
        }
    }
    if (OKCONTROL != 0 && OKCONTROL == accepted) RequestCompletion();
    if (SAVECONTROL != 0 && SAVECONTROL == accepted) {
        if (REQUEST == Request6) return ResultConsumed;
        BEFORESAVEREQUEST = REQUEST;
        REQUEST = RequestSave;
        RequestCompletion();
    }
    EnableCancelButtons();
    return ResultGoOn;
}

void WindowController::RequestCompletion() {
    if (ORIGINALREQUEST == RequestInsert || ORIGINALREQUEST == RequestChange || ORIGINALREQUEST == Request6) {
        if (ORIGINALREQUEST == Request6 && !BATCHPROCESSING) rt::POST(rt::EventCompleted, 0, 0, 0);
        rt::SELECT(0, 0, 0);
    } else if (!BATCHPROCESSING) {
        rt::POST(rt::EventCompleted, 0, 0, 0);
    } else {
        rt::SELECT(0, 0, 0);
    }
}

void WindowController::Respond(Response response) {
    RESPONSE = response;
    rt::POST(rt::EventCloseWindow, 0, 0, 0);
    // A cancelled window drops the record navigation it was asked for.
    if (response == ResponseCancelled && TOOLBAR != nullptr && VCRREQUEST != nullptr) *VCRREQUEST = 0;
}

HandlerResult WindowController::OnNewSelection() {
    if (rt::TextToInteger(rt::GetPropS(nullptr, rt::PropKind, rt::FIELD())) == ListKind) {
        Refresh(0);
        if (AUTOTOOLBAR && TOOLBAR != nullptr) TOOLBAR->SelectTarget(0);
    }
    return ResultGoOn;
}

HandlerResult WindowController::OnRejected() {
    const int control = rt::FIELD();
    rt::BEEP(150, 16);
    rt::DISPLAY(control);
    rt::SELECT(control);
    return ResultGoOn;
}

HandlerResult WindowController::OnSelected() { return ResultGoOn; }

HandlerResult WindowController::OnNotify(int32_t, int32_t, int32_t) { return ResultGoOn; }

HandlerResult WindowController::OnFieldEvent() { return ResultGoOn; }

void WindowController::ApplyButtonState(int32_t control, uint8_t disable) {
    if (control == 0) return;
    if (disable) {
        rt::DISABLE(control, 0);
    } else {
        rt::ENABLE(control, 0);
    }
}

void WindowController::PullFromScreen() {
    const std::size_t count = CL->Records();
    for (std::size_t position = 1; position <= count; ++position) {
        CL->Get(position);
        CL->buffer.WC->PullFromScreen();
    }
}

void WindowController::RegisterAlerts() {
    const std::size_t count = CL->Records();
    for (std::size_t position = 1; position <= count; ++position) {
        CL->Get(position);
        CL->buffer.WC->RegisterAlerts();
    }
    if (HISTORY == nullptr) return;
    const std::size_t fields = HISTORY->Records();
    for (std::size_t position = 1; position <= fields; ++position) {
        HISTORY->Get(position);
        rt::SetPropS(nullptr, rt::PropAlertKey, std::to_string(HISTORYKEY), HISTORY->buffer.FIELDCONTROL, 255);
    }
}

}  // namespace fw
