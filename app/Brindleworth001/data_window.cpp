// The procedure DataWindow and its window's controller: the fee follows the method's quantity.
#include "app/Brindleworth001/procedure_controller.h"
#include "app/Brindleworth001/procedures.h"
#include "app/Brindleworth001/window_controls.h"
#include "framework/window/toolbar_dispatcher.h"

namespace app001 {
namespace {

// The state of one call of DataWindow.
struct DataState {
    int32_t METHOD = 0;
    int32_t SQFT = 0;
    int32_t NBROUTLETS = 0;
    int32_t SUPVNOSELENGTH = 0;
    int32_t NBRWALLS = 0;
    rt::Decimal FEE{4, 2};
    rt::Window* window = nullptr;
    fw::ToolbarDispatcher toolbar;
};

// The four methods: quantity and rate; METHOD n is row n, its entry data_controls::QuantityEntry(n).
struct MethodRow {
    int32_t DataState::*quantity;
    double rate;
};
constexpr MethodRow Methods[] = {
    {&DataState::SQFT, 0.25},
    {&DataState::NBROUTLETS, 23.75},
    {&DataState::SUPVNOSELENGTH, 112.0},
    {&DataState::NBRWALLS, 8.0},
};

const MethodRow* MethodOf(int32_t method) { return method >= 1 && method <= 4 ? &Methods[method - 1] : nullptr; }

class DataWindowController : public ProcedureController {
public:
    explicit DataWindowController(DataState& state) : ProcedureController("DataWindow"), state_(state) {}

    fw::HandlerResult Setup() override {
        if (const fw::HandlerResult r = BeginSetup(); r != fw::ResultGoOn) return r;
        if (MethodOf(state_.METHOD) != nullptr) FIRSTFIELD = data_controls::QuantityEntry(state_.METHOD);
        AttachToolbar(state_.toolbar);
        app::PendingRequest() = fw::RequestNone;
        app::LastResponse() = fw::ResponseNone;
        OpenWindow(state_.window, nullptr);
        rt::SetPropS(MYWINDOW, rt::PropSheetBefore, "1", data_controls::Sheet1);
        if (rt::CHOICE(data_controls::Sheet1) != state_.METHOD) rt::SELECT(data_controls::Sheet1, state_.METHOD, 0);
        rt::SetPropS(MYWINDOW, rt::PropSheetAfter, "1", data_controls::Sheet1);
        app::GlobalSettings().RestoreWindowPlacement(procedure_, MYWINDOW);
        RegisterAlerts();
        return fw::ResultGoOn;
    }

    // Every event first recomputes the fee from the method's quantity and shows it again.
    fw::HandlerResult HandleEvent() override {
        if (const MethodRow* m = MethodOf(state_.METHOD)) {
            double quantity = static_cast<double>(state_.*(m->quantity));
            rt::storedec(state_.FEE, quantity * m->rate, 4, 2);
        }
        rt::DISPLAY(data_controls::Fee, 0);
        return WindowController::HandleEvent();
    }

private:
    DataState& state_;
};

}  // namespace

void DataWindow(int32_t METHOD) {
    DataState state;
    state.METHOD = METHOD;
    state.SQFT = state.NBROUTLETS = state.SUPVNOSELENGTH = state.NBRWALLS = 0;
    state.FEE = rt::Decimal(4, 2);
    RunProcedure<DataWindowController>(state, "P6$WINDOW",
                                       {rt::Binding(state.SQFT), rt::Binding(state.NBROUTLETS),
                                        rt::Binding(state.SUPVNOSELENGTH), rt::Binding(state.NBRWALLS),
                                        rt::Binding(state.FEE)});
}

}  // namespace app001
