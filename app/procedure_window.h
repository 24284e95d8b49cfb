// A procedure's window as every program on the framework runs it: while it is up the error
// manager knows the procedure's name, and its placement is kept in the program's settings under
// that name.
#pragma once

#include "framework/errors/error_manager.h"
#include "framework/settings/settings_store.h"
#include "framework/window/window_controller.h"

namespace app {

class ProcedureWindow : public fw::WindowController {
public:
    ProcedureWindow(const char* procedure, fw::ErrorManager& errors, fw::SettingsStore& settings)
        : procedure_(procedure), errors_(errors), settings_(settings) {}

    // Saves the window's placement under the procedure's name and withdraws the name.
    fw::HandlerResult Teardown() override {
        if (const fw::HandlerResult r = WindowController::Teardown(); r != fw::HandlerResult::ResultGoOn) return r;
        if (OPENED) settings_.SaveWindowPlacement(procedure_, MYWINDOW);
        errors_.TrackProcedure("", true);
        return fw::HandlerResult::ResultGoOn;
    }

protected:
    // The first steps of a window's Setup: announce the procedure, the base Setup, the error
    // manager as ERRORS. Not ResultGoOn: the base refused.
    fw::HandlerResult BeginProcedure() {
        errors_.TrackProcedure(procedure_, false);
        if (const fw::HandlerResult r = WindowController::Setup(); r != fw::HandlerResult::ResultGoOn) return r;
        ERRORS = &errors_;
        return fw::HandlerResult::ResultGoOn;
    }
    // Puts the open window where it was left.
    void RestorePlacement() { settings_.RestoreWindowPlacement(procedure_, MYWINDOW); }

    const char* procedure_;  // names the settings section too

private:
    fw::ErrorManager& errors_;
    fw::SettingsStore& settings_;
};

}  // namespace app
