// The procedure DataWindow and its window's controller: the fee follows the method's quantity.
#include "app/Brindleworth001/procedure_controller.h"
#include "app/Brindleworth001/procedures.h"
#include "app/Brindleworth001/window_controls.h"
#include "fees/fee_rates.h"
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

// The quantity of each method (its rate is shared with the ledger); METHOD n is row n, its entry
// data_controls::QuantityEntry(n).
constexpr int32_t DataState::*Quantities[fees::MethodCount] = {
    &DataState::SQFT,
    &DataState::NBROUTLETS,
    &DataState::SUPVNOSELENGTH,
    &DataState::NBRWALLS,
};

class DataWindowController : public ProcedureController {
public:
    explicit DataWindowController(DataState& state) : ProcedureController("DataWindow"), state_(state) {}

    fw::HandlerResult Setup() override {
        if (const fw::HandlerResult r = BeginSetup(); r != fw::ResultGoOn) return r;
        if (fees::MethodOf(state_.METHOD) != nullptr) FIRSTFIELD = data_controls::QuantityEntry(state_.METHOD);
        AttachToolbar(state_.toolbar);
        app::PendingRequest() = fw::RequestNone;
        app::LastResponse() = fw::ResponseNone;
        OpenWindow(state_.window, nullptr);
        rt::SetPropS(MYWINDOW, rt::PropSheetBefore, "1", data_controls::Sheet1);
        if (rt::CHOICE(data_controls::Sheet1) != state_.METHOD) rt::SELECT(data_controls::Sheet1, state_.METHOD, 0);
        rt::SetPropS(MYWINDOW, rt::PropSheetAfter, "1", data_controls::Sheet1);
        RestorePlacement();
        RegisterAlerts();
        return fw::ResultGoOn;
    }

    // Every event first recomputes the fee from the method's quantity and shows it again.
    fw::HandlerResult HandleEvent() override {
        if (fees::MethodOf(state_.METHOD) != nullptr)
            fees::ComputeFee(state_.METHOD, state_.*Quantities[state_.METHOD - 1], state_.FEE);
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
