// A procedure's window as every program on the framework runs it: while it is up the error
// manager knows the procedure's name, its navigation request is the thread's, and its placement is
// kept in the program's settings under that name.
#pragma once

#include "framework/program/program.h"
#include "framework/window/window_controller.h"

namespace fw {

class ProcedureWindow : public WindowController {
public:
    // `window`: the prepared window a window with no steps of its own opens (Setup below).
    explicit ProcedureWindow(const char* procedure, rt::Window* window = nullptr)
        : procedure_(procedure), window_(window) {}

    // A window with no steps of its own: the procedure announced, the window opened where it was
    // left. A window with its own steps overrides it, beginning with BeginProcedure.
    HandlerResult Setup() override {
        if (const HandlerResult r = BeginProcedure(); r != ResultGoOn) return r;
        OpenWindow(window_, nullptr);
        RestorePlacement();
        return ResultGoOn;
    }

    // Saves the window's placement under the procedure's name and withdraws the name.
    HandlerResult Teardown() override {
        if (const HandlerResult r = WindowController::Teardown(); r != ResultGoOn) return r;
        if (OPENED) Settings().SaveWindowPlacement(procedure_, MYWINDOW);
        Errors().TrackProcedure("", true);
        return ResultGoOn;
    }

protected:
    // The first steps of a window's Setup: announce the procedure, the base Setup, the error
    // manager as ERRORS, the thread's navigation request as VCRREQUEST. Not ResultGoOn: the base
    // refused.
    HandlerResult BeginProcedure() {
        Errors().TrackProcedure(procedure_, false);
        if (const HandlerResult r = WindowController::Setup(); r != ResultGoOn) return r;
        ERRORS = &Errors();
        VCRREQUEST = &NavigationRequest();
        return ResultGoOn;
    }
    // Puts the open window where it was left.
    void RestorePlacement() { Settings().RestoreWindowPlacement(procedure_, MYWINDOW); }

    const char* procedure_;  // names the settings section too

private:
    rt::Window* window_;
};

}  // namespace fw
