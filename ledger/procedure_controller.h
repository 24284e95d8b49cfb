// What both ledger windows do alike around their own steps: announce the procedure, place the
// window where it was left, and on teardown save its placement and withdraw the name.
#pragma once

#include "framework/window/toolbar_dispatcher.h"
#include "framework/window/window_controller.h"
#include "ledger/ledger_program.h"

namespace ledger {

class ProcedureController : public fw::WindowController {
public:
    explicit ProcedureController(const char* procedure) : procedure_(procedure) {}

    fw::HandlerResult Teardown() override {
        if (const fw::HandlerResult r = WindowController::Teardown(); r != fw::ResultGoOn) return r;
        if (OPENED) Settings().SaveWindowPlacement(procedure_, MYWINDOW);
        Errors().TrackProcedure("", true);
        return fw::ResultGoOn;
    }

protected:
    // The first steps of Setup: the name, the base Setup, the fields both windows set.
    fw::HandlerResult BeginSetup() {
        Errors().TrackProcedure(procedure_, false);
        if (const fw::HandlerResult r = WindowController::Setup(); r != fw::ResultGoOn) return r;
        ERRORS = &Errors();
        VCRREQUEST = &NavigationRequest();
        AttachToolbar(toolbar_);
        return fw::ResultGoOn;
    }
    // The last steps: open the window where it was left, register the alert keys.
    void FinishSetup(rt::Window* window) {
        OpenWindow(window, nullptr);
        Settings().RestoreWindowPlacement(procedure_, MYWINDOW);
        RegisterAlerts();
    }

    const char* procedure_;  // names the settings section too
    fw::ToolbarDispatcher toolbar_;
};

}  // namespace ledger
