// Event dispatch: the order in which the handlers and the components see an event, and the
// default behaviour of each handler.
#include "framework/window/queue_walk.h"
#include "framework/window/toolbar_dispatcher.h"
#include "framework/window/window_controller.h"

namespace fw {

namespace {
constexpr int ListKind = 37;  // what PropKind reads for a list control
}  // namespace

HandlerResult WindowController::HandleEvent() {
    const auto [event, field] = TakeLoopEvent();  // it stays current while its handlers run
    if (field == 0) {
        if (const HandlerResult result = OnWindowEvent(); result != ResultGoOn) return result;
    }
    HandlerResult result = ResultGoOn;
    switch (event) {
        case rt::EventAccepted: result = OnAccepted(); break;
        case rt::EventNewSelection: result = OnNewSelection(); break;
        case rt::EventAlertKey:
            if (HISTORYKEY != 0 && rt::KEYCODE() == HISTORYKEY) RecallField(rt::FOCUS());
            break;
        case rt::EventRejected: result = OnRejected(); break;
        case rt::EventSelected: result = OnSelected(); break;
        case rt::Event561: rt::POST(MYWINDOW, rt::Event1023, 0, 1); break;
        default: break;
    }
    if (result != ResultGoOn) return result;
    if (field != 0) {
        if (const HandlerResult fieldResult = OnFieldEvent(); fieldResult != ResultGoOn) return fieldResult;
    }
    if (const HandlerResult componentResult = WalkQueue(CL,
                                                        [](const ComponentEntry& e) { return e.WC->HandleEvent(); });
        componentResult != ResultGoOn) {
        return componentResult;
    }
    if (AUTOREFRESH) {
        WalkQueue(CL, [this](const ComponentEntry& e) -> uint8_t {
            if (!e.WC->NeedsRefresh()) return 0;
            Refresh(0);
            return 1;  // the first one asks for the refresh; the later ones are not asked
        });
    }
    return ResultGoOn;
}

HandlerResult WindowController::OnWindowEvent() {
    switch (rt::EVENT()) {
        case rt::EventCloseWindow:
        case rt::EventCloseAll: return OnCloseRequest();
        case rt::EventOpenWindow:
            if (!(INITED & InitedAfterOpen)) AfterOpen();
            if (FIRSTFIELD != 0) rt::SELECT(MYWINDOW, FIRSTFIELD);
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
    const HandlerResult responded = WalkQueue(BUTTONS, [this, accepted](const ButtonEntry& button) {
        if (button.CONTROL != accepted) return ResultGoOn;
        Respond(button.ACTION);
        return ResultConsumed;
    });
    if (responded != ResultGoOn) return responded;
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
        if (ORIGINALREQUEST == Request6 && !BATCHPROCESSING) rt::POST(MYWINDOW, rt::EventCompleted, 0, 0);
        rt::SELECT(MYWINDOW, 0, 0, 0);
    } else if (!BATCHPROCESSING) {
        rt::POST(MYWINDOW, rt::EventCompleted, 0, 0);
    } else {
        rt::SELECT(MYWINDOW, 0, 0, 0);
    }
}

void WindowController::Respond(Response response) {
    RESPONSE = response;
    rt::POST(MYWINDOW, rt::EventCloseWindow, 0, 0);  // into the controller's own window, even when a newer one is open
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
    rt::SELECT(MYWINDOW, control);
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
    WalkQueue(CL, [](const ComponentEntry& e) { e.WC->PullFromScreen(); });
}

void WindowController::RegisterAlerts() {
    WalkQueue(CL, [](const ComponentEntry& e) { e.WC->RegisterAlerts(); });
    WalkQueue(HISTORY, [this](const FieldHistoryEntry& field) {
        rt::SetPropS(nullptr, rt::PropAlertKey, std::to_string(HISTORYKEY), field.FIELDCONTROL, 255);
        // An option group is focused through its radios: each takes the key as well.
        if (MYWINDOW == nullptr) return;
        for (const rt::Control& c : MYWINDOW->controls) {
            if (c.def->kind == rt::ControlKind::Radio && c.parent == field.FIELDCONTROL)
                rt::SetPropS(nullptr, rt::PropAlertKey, std::to_string(HISTORYKEY), c.number, 255);
        }
    });
}

}  // namespace fw
