// The controller's life cycle: set-up, the event loop, tear-down, and what it holds.
#include "framework/window/window_controller.h"

#include "framework/window/queue_walk.h"
#include "framework/window/toolbar_dispatcher.h"

namespace fw {

namespace {
// Key codes left over from the window before that must not reach the new one.
constexpr int PendingKeyCodes[] = {2, 130};

// The loop's action for a handler result: end, skip the default handling, or run it.
rt::LoopAction LoopActionFor(HandlerResult result) {
    if (result == HandlerResult::ResultEndLoop) return rt::LoopAction::EndLoop;
    if (result == HandlerResult::ResultConsumed) return rt::LoopAction::SkipDefault;
    return rt::LoopAction::RunDefault;
}
}  // namespace

Response WindowController::Execute() {
    // Re-entered from one of its own handlers (set up and not yet torn down), the controller is
    // not set up again: the call only reports the response.
    if (CL == nullptr) {
        const HandlerResult result = Setup();
        if (result == HandlerResult::ResultGoOn) RunEventLoop();
        Teardown();
    }
    return RESPONSE != Response::ResponseNone ? RESPONSE : Response::ResponseCancelled;
}

Response WindowController::ExecuteFor() { return Response::ResponseCancelled; }

HandlerResult WindowController::Setup() {
    ORIGINALREQUEST = REQUEST;
    CL.reset(rt::NEWqueue<ComponentEntry>());
    BUTTONS.reset(rt::NEWqueue<ButtonEntry>());
    rt::PushBind(1);
    for (const int code : PendingKeyCodes) {
        if (rt::KEYCODE() == code) rt::SETKEYCODE(0);
    }
    INSERTACTION = InsertAction::InsertThenClose;
    DELETEACTION = DeleteAction::DeleteConfirm;
    CHANGEACTION = ChangeAction::ChangeThenClose;
    CANCELACTION = CancelAction::CancelSaves | CancelAction::CancelAsks;
    AUTOTOOLBAR = 1;
    AUTOREFRESH = 1;
    OWNERWINDOW = nullptr;
    return HandlerResult::ResultGoOn;
}

void WindowController::RunEventLoop() {
    if (DEAD) return;
    LASTINSERTEDPOSITION.clear();
    const rt::QueuedEvent* event = &rt::StartEventLoop();
    do {
        loopEvent_ = {event->event, event->field, true};
        const HandlerResult result = HandleEvent();
        // A controller torn down by one of its own handlers ends its loop with it.
        event = rt::TakeNextEvent(DEAD ? rt::LoopAction::EndLoop : LoopActionFor(result));
    } while (event != nullptr);
}

void WindowController::OpenWindow(rt::Window* window, rt::Window* owner) {
    MYWINDOW = window;
    if (owner != nullptr) OWNERWINDOW = owner;
    if (OWNERWINDOW != nullptr) {
        rt::OPENowned(MYWINDOW, OWNERWINDOW);
    } else {
        rt::OPENwindow(MYWINDOW);
    }
    OPENED = 1;
}

void WindowController::AfterOpen() {
    if (TRANSLATOR != nullptr) TRANSLATOR->TranslateWindow(0);
    Refresh(0);
    INITED |= InitedAfterOpen;
}

HandlerResult WindowController::Teardown() {
    if (DEAD || CL == nullptr) return HandlerResult::ResultConsumed;
    while (CL != nullptr && CL->Records() > 0) {
        CL->Get(1);
        WINDOWCOMPONENT* component = CL->buffer.WC;
        CL->Delete();
        if (component != nullptr) component->Teardown();
    }
    // A component's Teardown that tore the controller down has left nothing to release.
    if (CL == nullptr) return HandlerResult::ResultConsumed;
    CL.reset();
    BUTTONS.reset();
    HISTORY.reset();
    WalkQueue(FILES, [](UpdateFileEntry file) { file.UPDATEFILE->EndSnapshot(file.UPDATESAVED, 0); });
    FILES.reset();
    if (PRIMARY != nullptr) PRIMARY->PRIMARYFILE->EndSnapshot(SAVED, 0);
    if (TOOLBAR != nullptr) TOOLBAR->Teardown();
    if (RESIZE != nullptr) DetachResizer(*RESIZE);
    DEAD = 1;
    rt::PopBind();
    return HandlerResult::ResultGoOn;
}

void WindowController::DetachResizer(WindowResizer& resizer) {
    for (const rt::Event event :
         {rt::Event::Event1023, rt::Event::Event562, rt::Event::Event518, rt::Event::Event563}) {
        rt::UNREGISTEREVENT(event, reinterpret_cast<void*>(&ResizerEventRoutine), &resizer, 0, 1, 0, 0);
    }
    rt::DISPOSEqueue(resizer.CONTROLQUEUE);
    rt::DISPOSEqueue(resizer.PARENTQUEUE);
}

void WindowController::AddComponent(WINDOWCOMPONENT& component) {
    CL->buffer.TYPE = ComponentStandard;
    CL->buffer.WC = &component;
    CL->Add();
}

void WindowController::AttachToolbar(ToolbarDispatcher& toolbar) {
    TOOLBAR = &toolbar;
    TOOLBAR->Setup();
}

void WindowController::DisableCancelButtons() { SetCancelButtons(1); }

void WindowController::EnableCancelButtons() { SetCancelButtons(0); }

// Disables or enables every button that cancels the window, when the window asks for it.
void WindowController::SetCancelButtons(uint8_t disable) {
    if (DISABLECANCELBUTTON == 0) return;
    WalkQueue(BUTTONS, [this, disable](const ButtonEntry& button) {
        if (button.ACTION == Response::ResponseCancelled) ApplyButtonState(button.CONTROL, disable);
    });
}

uint8_t ResizerEventRoutine(void* resizer) { return static_cast<WindowResizer*>(resizer)->TakeEvent(); }

}  // namespace fw
