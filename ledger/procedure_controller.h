// What both ledger windows do alike around their own steps: the procedure's name and placement,
// the navigation request, the toolbar.
#pragma once

#include "framework/program/procedure_window.h"
#include "framework/window/toolbar_dispatcher.h"
#include "ledger/ledger_program.h"

namespace ledger {

class ProcedureController : public fw::ProcedureWindow {
public:
    explicit ProcedureController(const char* procedure) : ProcedureWindow(procedure, Errors(), Settings()) {}

protected:
    // The first steps of Setup: the procedure, the base Setup, the fields both windows set.
    fw::HandlerResult BeginSetup() {
        if (const fw::HandlerResult r = BeginProcedure(); r != fw::ResultGoOn) return r;
        VCRREQUEST = &NavigationRequest();
        AttachToolbar(toolbar_);
        return fw::ResultGoOn;
    }
    // The last steps: open the window where it was left, register the alert keys.
    void FinishSetup(rt::Window* window) {
        OpenWindow(window, nullptr);
        RestorePlacement();
        RegisterAlerts();
    }

    fw::ToolbarDispatcher toolbar_;
};

}  // namespace ledger
