// Event dispatch: the order in which the handlers and the components see an event, and the
// default behaviour of each handler.
#include "framework/window/queue_walk.h"
#include "framework/window/toolbar_dispatcher.h"
#include "framework/window/window_controller.h"

namespace fw {

namespace {
// Compared in OnNewSelection with the property text after its conversion to a number.
constexpr int ListKind = 37;  // what PropKind reads for a list control
}  // namespace

HandlerResult WindowController::HandleEvent() {
    const auto [event, field] = TakeLoopEvent();  // it stays current while its handlers run
    if (field == 0) {
        if (const HandlerResult result = OnWindowEvent(); result != HandlerResult::ResultGoOn) return result;
    }
    HandlerResult result = HandlerResult::ResultGoOn;
    switch (event) {
        case rt::Event::EventAccepted: result = OnAccepted(); break;
        case rt::Event::EventNewSelection: result = OnNewSelection(); break;
        case rt::Event::EventAlertKey:
            if (HISTORYKEY != 0 && rt::KEYCODE() == HISTORYKEY) RecallField(rt::FOCUS());
            break;
        case rt::Event::EventRejected: result = OnRejected(); break;
        case rt::Event::EventSelected: result = OnSelected(); break;
        case rt::Event::Event561: rt::POST(MYWINDOW, rt::Event::Event1023, 0, 1); break;
        default: break;
    }
    if (result != HandlerResult::ResultGoOn) return result;
    if (field != 0) {
        if (const HandlerResult fieldResult = OnFieldEvent(); fieldResult != HandlerResult::ResultGoOn)
            return fieldResult;
    }
    if (const HandlerResult componentResult = WalkQueue(CL,
                                                        [](const ComponentEntry& e) { return e.WC->HandleEvent(); });
        componentResult != HandlerResult::ResultGoOn) {
        return componentResult;
    }
    if (AUTOREFRESH) {
        WalkQueue(CL, [this](const ComponentEntry& e) -> uint8_t {
            if (!e.WC->NeedsRefresh()) return 0;
            Refresh(0);
            return 1;  // the first one asks for the refresh; the later ones are not asked
        });
    }
    return HandlerResult::ResultGoOn;
}

HandlerResult WindowController::OnWindowEvent() {
    switch (rt::EVENT()) {
        case rt::Event::EventCloseWindow:
        case rt::Event::EventCloseAll: return OnCloseRequest();
        case rt::Event::EventOpenWindow:
            if (!(INITED & InitedAfterOpen)) AfterOpen();
            if (FIRSTFIELD != 0) rt::SELECT(MYWINDOW, FIRSTFIELD);
            return HandlerResult::ResultGoOn;
        case rt::Event::EventGainFocus:
            if (RESETONGAINFOCUS) FORCEDRESET = 1;
            return HandlerResult::ResultGoOn;
        case rt::Event::Event518:
            if (INITED & InitedAfterOpen) {
                Refresh(0);
            } else {
                AfterOpen();
            }
            return HandlerResult::ResultGoOn;
        case rt::Event::EventNotify: {
            int32_t code = 0, thread = 0, parameter = 0;
            if (rt::NOTIFICATION(code, thread, parameter) != 0) return OnNotify(code, thread, parameter);
            return HandlerResult::ResultGoOn;
        }
        case rt::Event::EventCompleted: return OnCompleted();
        case rt::Event::Event561:
            if (INITED & Inited561Seen) {
                Refresh(0);
            } else {
                INITED |= Inited561Seen;
            }
            return HandlerResult::ResultGoOn;
        default: return HandlerResult::ResultGoOn;
    }
}

HandlerResult WindowController::OnAccepted() {
    const int32_t accepted = rt::ACCEPTED();
    if (TOOLBAR != nullptr) {
        TOOLBAR->HandleEvent(VCRREQUEST, *this);
        if (accepted == DittoButton) RecallField(rt::FOCUS());
    }
    const HandlerResult responded = WalkQueue(BUTTONS, [this, accepted](const ButtonEntry& button) {
        if (button.CONTROL != accepted) return HandlerResult::ResultGoOn;
        Respond(button.ACTION);
        return HandlerResult::ResultConsumed;
    });
    if (responded != HandlerResult::ResultGoOn) return responded;
    if (OKCONTROL != 0 && OKCONTROL == accepted) RequestCompletion();
    if (SAVECONTROL != 0 && SAVECONTROL == accepted) {
        if (REQUEST == Request::Request6) return HandlerResult::ResultConsumed;
        BEFORESAVEREQUEST = REQUEST;
        REQUEST = Request::RequestSave;
        RequestCompletion();
    }
    EnableCancelButtons();
    return HandlerResult::ResultGoOn;
}

void WindowController::RequestCompletion() {
    if (ORIGINALREQUEST == Request::RequestInsert || ORIGINALREQUEST == Request::RequestChange ||
        ORIGINALREQUEST == Request::Request6) {
        if (ORIGINALREQUEST == Request::Request6 && !BATCHPROCESSING)
            rt::POST(MYWINDOW, rt::Event::EventCompleted, 0, 0);
        rt::SELECT(MYWINDOW, 0, 0, 0);
    } else if (!BATCHPROCESSING) {
        rt::POST(MYWINDOW, rt::Event::EventCompleted, 0, 0);
    } else {
        rt::SELECT(MYWINDOW, 0, 0, 0);
    }
}

void WindowController::Respond(Response response) {
    RESPONSE = response;
    // Into the controller's own window, even when a newer one is open.
    rt::POST(MYWINDOW, rt::Event::EventCloseWindow, 0, 0);
    // A cancelled window drops the record navigation it was asked for.
    if (response == Response::ResponseCancelled && TOOLBAR != nullptr && VCRREQUEST != nullptr) *VCRREQUEST = 0;
}

HandlerResult WindowController::OnNewSelection() {
    if (rt::TextToInteger(rt::GetPropS(nullptr, rt::PropKind, rt::FIELD())) == ListKind) {
        Refresh(0);
        if (AUTOTOOLBAR && TOOLBAR != nullptr) TOOLBAR->SelectTarget(0);
    }
    return HandlerResult::ResultGoOn;
}

HandlerResult WindowController::OnRejected() {
    const int control = rt::FIELD();
    rt::BEEP(150, 16);
    rt::DISPLAY(MYWINDOW, control);
    rt::SELECT(MYWINDOW, control);
    return HandlerResult::ResultGoOn;
}

HandlerResult WindowController::OnSelected() { return HandlerResult::ResultGoOn; }

HandlerResult WindowController::OnNotify(int32_t, int32_t, int32_t) { return HandlerResult::ResultGoOn; }

HandlerResult WindowController::OnFieldEvent() { return HandlerResult::ResultGoOn; }

void WindowController::ApplyButtonState(int32_t control, uint8_t disable) {
    if (control == 0) return;
    if (disable) {
        rt::DISABLE(MYWINDOW, control);
    } else {
        rt::ENABLE(MYWINDOW, control);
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
