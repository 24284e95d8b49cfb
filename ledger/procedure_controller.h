// What both ledger windows do alike around their own steps, beside the procedure's name, placement
// and navigation request (fw::ProcedureWindow): the toolbar, the window opened where it was left.
#pragma once

#include "framework/program/procedure_window.h"
#include "framework/window/toolbar_dispatcher.h"
#include "ledger/ledger_program.h"

namespace ledger {

class ProcedureController : public fw::ProcedureWindow {
public:
    explicit ProcedureController(const char* procedure) : ProcedureWindow(procedure) {}

protected:
    // The first steps of Setup: the procedure, the base Setup, the toolbar.
    fw::HandlerResult BeginSetup() {
        if (const fw::HandlerResult r = BeginProcedure(); r != fw::ResultGoOn) return r;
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
