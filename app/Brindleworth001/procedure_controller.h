// What both windows of the module do alike around their own steps: announce the procedure, take
// the pending request, and on teardown save the placement and withdraw the name; and the body
// both procedures run their controller in.
#pragma once

#include <utility>
#include <vector>

#include "app/Brindleworth001/procedures.h"
#include "app/globals.h"
#include "app/thread_variables.h"
#include "framework/window/window_controller.h"
#include "runtime/window.h"

namespace app001 {

class ProcedureController : public fw::WindowController {
public:
    explicit ProcedureController(const char* procedure) : procedure_(procedure) {}

    // Saves the window's placement under the procedure's name and withdraws the name.
    fw::HandlerResult Teardown() override {
        if (const fw::HandlerResult r = WindowController::Teardown(); r != fw::ResultGoOn) return r;
        if (OPENED) app::GlobalSettings().SaveWindowPlacement(procedure_, MYWINDOW);
        app::GlobalErrors().TrackProcedure("", true);
        return fw::ResultGoOn;
    }

protected:
    // The first steps of a window's Setup: announce the procedure, take the pending request, the
    // base Setup, then the fields every window of the module sets. Not ResultGoOn: the base refused.
    fw::HandlerResult BeginSetup() {
        app::GlobalErrors().TrackProcedure(procedure_, false);
        REQUEST = app::PendingRequest();
        if (const fw::HandlerResult r = WindowController::Setup(); r != fw::ResultGoOn) return r;
        FIRSTFIELD = 1;
        VCRREQUEST = &app::NavigationRequest();
        ERRORS = &app::GlobalErrors();
        return fw::ResultGoOn;
    }

    const char* procedure_;  // names the settings section too
};

// The body both procedures share: prepare the window `label` over the state's variables, run a
// Controller over it, keep its response in LastResponse, free the window.
template <class Controller, class State>
void RunProcedure(State& state, const char* label, std::vector<rt::Binding> bindings) {
    RegisterWindows();
    const rt::OwnedWindow window(rt::pwopen(Module, label, std::move(bindings)));
    state.window = window.get();
    Controller controller(state);
    app::LastResponse() = controller.Execute();
}

}  // namespace app001
