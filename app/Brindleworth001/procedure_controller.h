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
    uint8_t Teardown() override {
        if (uint8_t r = WindowController::Teardown(); r != 0) return r;
        if (OPENED) app::GlobalSettings().SaveWindowPlacement(procedure_, MYWINDOW);
        app::GlobalErrors().TrackProcedure("", true);
        return 0;
    }

protected:
    // The first steps of a window's Setup: announce the procedure, take the pending request, the
    // base Setup, then the fields every window of the module sets. Non-zero: the base refused.
    uint8_t BeginSetup() {
        app::GlobalErrors().TrackProcedure(procedure_, false);
        REQUEST = app::PendingRequest();
        if (uint8_t r = WindowController::Setup(); r != 0) return r;
        FIRSTFIELD = 1;
        VCRREQUEST = &app::NavigationRequest();
        ERRORS = &app::GlobalErrors();
        return 0;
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
