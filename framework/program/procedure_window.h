// A procedure's window as every program on the framework runs it: while it is up the error
// manager knows the procedure's name, and its placement is kept in the program's settings under
// that name.
#pragma once

#include "framework/errors/error_manager.h"
#include "framework/settings/settings_store.h"
#include "framework/window/window_controller.h"

namespace fw {

class ProcedureWindow : public WindowController {
public:
    ProcedureWindow(const char* procedure, ErrorManager& errors, SettingsStore& settings)
        : procedure_(procedure), errors_(errors), settings_(settings) {}

    // Saves the window's placement under the procedure's name and withdraws the name.
    HandlerResult Teardown() override {
        if (const HandlerResult r = WindowController::Teardown(); r != ResultGoOn) return r;
        if (OPENED) settings_.SaveWindowPlacement(procedure_, MYWINDOW);
        errors_.TrackProcedure("", true);
        return ResultGoOn;
    }

protected:
    // The first steps of a window's Setup: announce the procedure, the base Setup, the error
    // manager as ERRORS. Not ResultGoOn: the base refused.
    HandlerResult BeginProcedure() {
        errors_.TrackProcedure(procedure_, false);
        if (const HandlerResult r = WindowController::Setup(); r != ResultGoOn) return r;
        ERRORS = &errors_;
        return ResultGoOn;
    }
    // Puts the open window where it was left.
    void RestorePlacement() { settings_.RestoreWindowPlacement(procedure_, MYWINDOW); }

    const char* procedure_;  // names the settings section too

private:
    ErrorManager& errors_;
    SettingsStore& settings_;
};

}  // namespace fw
