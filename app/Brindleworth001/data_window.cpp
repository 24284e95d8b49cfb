// The procedure DataWindow and its window's controller: the fee follows the method's quantity.
#include <cstddef>
#include <vector>

#include "app/Brindleworth001/procedure_controller.h"
#include "app/Brindleworth001/procedures.h"
#include "app/Brindleworth001/window_controls.h"
#include "app/Brindleworth001/window_definitions.h"
#include "fees/fee_rates.h"
#include "framework/window/toolbar_dispatcher.h"

namespace app001 {
namespace {

// What the window's controls show, in their order: the four quantities and the fee.
struct DataRecord {
    int32_t SQFT = 0;
    int32_t NBROUTLETS = 0;
    int32_t SUPVNOSELENGTH = 0;
    int32_t NBRWALLS = 0;
    rt::Decimal FEE{4, 2};
};

// The state of one call of DataWindow.
struct DataState {
    int32_t METHOD = 0;
    DataRecord record;
    rt::Window* window = nullptr;
    fw::ToolbarDispatcher toolbar;
};

// The quantity of each method (its rate is shared with the ledger); METHOD n is row n, its entry
// data_controls::QuantityEntry(n).
constexpr int32_t DataRecord::*Quantities[fees::MethodCount] = {
    &DataRecord::SQFT,
    &DataRecord::NBROUTLETS,
    &DataRecord::SUPVNOSELENGTH,
    &DataRecord::NBRWALLS,
};

class DataWindowController : public ProcedureController {
public:
    explicit DataWindowController(DataState& state) : ProcedureController("DataWindow"), state_(state) {}

    fw::HandlerResult Setup() override {
        if (const fw::HandlerResult r = BeginSetup(); r != fw::HandlerResult::ResultGoOn) return r;
        if (fees::MethodOf(state_.METHOD) != nullptr) FIRSTFIELD = data_controls::QuantityEntry(state_.METHOD);
        AttachToolbar(state_.toolbar);
        app::PendingRequest() = fw::Request::RequestNone;
        app::LastResponse() = fw::Response::ResponseNone;
        OpenWindow(state_.window, nullptr);
        rt::SetPropS(MYWINDOW, rt::PropSheetBefore, "1", data_controls::Sheet1);
        if (rt::CHOICE(data_controls::Sheet1) != state_.METHOD) rt::SELECT(data_controls::Sheet1, state_.METHOD, 0);
        rt::SetPropS(MYWINDOW, rt::PropSheetAfter, "1", data_controls::Sheet1);
        RestorePlacement();
        RegisterAlerts();
        return fw::HandlerResult::ResultGoOn;
    }

    // Every event first recomputes the fee from the method's quantity and shows it again.
    fw::HandlerResult HandleEvent() override {
        if (fees::MethodOf(state_.METHOD) != nullptr)
            fees::ComputeFee(state_.METHOD, state_.record.*Quantities[state_.METHOD - 1], state_.record.FEE);
        rt::DISPLAY(data_controls::Fee, 0);
        return WindowController::HandleEvent();
    }

private:
    DataState& state_;
};

}  // namespace

const std::vector<rt::FieldDesc>& DataFields() {
    using Type = rt::Binding::Type;
    static const std::vector<rt::FieldDesc> fields{{Type::Long, offsetof(DataRecord, SQFT)},
                                                   {Type::Long, offsetof(DataRecord, NBROUTLETS)},
                                                   {Type::Long, offsetof(DataRecord, SUPVNOSELENGTH)},
                                                   {Type::Long, offsetof(DataRecord, NBRWALLS)},
                                                   {Type::Decimal, offsetof(DataRecord, FEE)}};
    return fields;
}

void DataWindow(int32_t METHOD) {
    DataState state;
    state.METHOD = METHOD;
    DataRecord& record = state.record;
    record.SQFT = record.NBROUTLETS = record.SUPVNOSELENGTH = record.NBRWALLS = 0;
    record.FEE = rt::Decimal(4, 2);
    RunProcedure<DataWindowController>(state, DataWindowDefinition(), {&record, &DataFields(), sizeof record});
}

}  // namespace app001
