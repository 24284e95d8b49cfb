// The procedure Main and its window's controller.
#include "app/Brindleworth001/procedure_controller.h"
#include "app/Brindleworth001/procedures.h"
#include "app/Brindleworth001/window_controls.h"
#include "framework/window/toolbar_dispatcher.h"

namespace app001 {
namespace {

// The state of one call of Main.
struct MainState {
    uint8_t METHOD = 0;
    rt::Window* window = nullptr;
    fw::ToolbarDispatcher toolbar;
};

class MainWindowController : public ProcedureController {
public:
    explicit MainWindowController(MainState& state) : ProcedureController("Main"), state_(state) {}

    fw::HandlerResult Setup() override {
        if (const fw::HandlerResult r = BeginSetup(); r != fw::HandlerResult::ResultGoOn) return r;
        AttachToolbar(state_.toolbar);
        app::PendingRequest() = fw::Request::RequestNone;
        app::LastResponse() = fw::Response::ResponseNone;
        OpenWindow(state_.window, nullptr);
        RestorePlacement();
        RegisterAlerts();
        return fw::HandlerResult::ResultGoOn;
    }

    // OK opens the data entry window for the chosen method; without one the focus goes to the group.
    fw::HandlerResult OnAccepted() override {
        if (rt::ACCEPTED() == main_controls::Ok) {
            if (state_.METHOD == 0) {
                rt::SELECT(main_controls::Method, 0, 0);
                return fw::HandlerResult::ResultConsumed;
            }
            DataWindow(static_cast<int32_t>(state_.METHOD));
        }
        return WindowController::OnAccepted();
    }

private:
    MainState& state_;
};

}  // namespace

void Main() {
    MainState state;
    state.METHOD = 0;
    RunProcedure<MainWindowController>(state, "P1$WINDOW", {rt::Binding(state.METHOD)});
}

}  // namespace app001
