// What both windows of the module do alike around their own steps: take the pending request and
// set the module's fields, beside the procedure's name and placement (fw::ProcedureWindow); and
// the body both procedures run their controller in.
#pragma once

#include "app/thread_variables.h"
#include "framework/program/prepare_window.h"
#include "framework/program/procedure_window.h"
#include "runtime/window.h"

namespace app001 {

class ProcedureController : public fw::ProcedureWindow {
public:
    explicit ProcedureController(const char* procedure) : ProcedureWindow(procedure) {}

protected:
    // The first steps of a window's Setup: take the pending request, announce the procedure, the
    // base Setup, then the field every window of the module sets. Not ResultGoOn: the base refused.
    fw::HandlerResult BeginSetup() {
        REQUEST = app::PendingRequest();
        if (const fw::HandlerResult r = BeginProcedure(); r != fw::HandlerResult::ResultGoOn) return r;
        FIRSTFIELD = 1;
        return fw::HandlerResult::ResultGoOn;
    }
};

// The body both procedures share: prepare the window of `definition` over the state's record,
// run a Controller over it, keep its response in LastResponse, free the window.
template <class Controller, class State>
void RunProcedure(State& state, const rt::WindowDef& definition, const rt::RecordRef& record) {
    const rt::OwnedWindow window(fw::PrepareWindow(definition, record));
    state.window = window.get();
    Controller controller(state);
    app::LastResponse() = controller.Execute();
}

}  // namespace app001
