// The procedure Main and its window's controller.
#include <cstddef>
#include <vector>

#include "app/Brindleworth001/procedure_controller.h"
#include "app/Brindleworth001/procedures.h"
#include "app/Brindleworth001/window_controls.h"
#include "app/Brindleworth001/window_definitions.h"
#include "framework/window/toolbar_dispatcher.h"

namespace app001 {
namespace {

// What the window's controls show: the method, bound to the option group.
struct MainRecord {
    uint8_t METHOD = 0;
};

// The state of one call of Main.
struct MainState {
    MainRecord record;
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
            if (state_.record.METHOD == 0) {
                rt::SELECT(main_controls::Method, 0, 0);
                return fw::HandlerResult::ResultConsumed;
            }
            DataWindow(static_cast<int32_t>(state_.record.METHOD));
        }
        return WindowController::OnAccepted();
    }

private:
    MainState& state_;
};

}  // namespace

const std::vector<rt::FieldDesc>& MainFields() {
    static const std::vector<rt::FieldDesc> fields{{rt::Binding::Type::Byte, offsetof(MainRecord, METHOD)}};
    return fields;
}

void Main() {
    MainState state;
    state.record.METHOD = 0;
    RunProcedure<MainWindowController>(state, MainWindowDefinition(),
                                       {&state.record, &MainFields(), sizeof state.record});
}

}  // namespace app001
