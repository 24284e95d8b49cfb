// The procedure EntryForm and its record form: one saved fee, inserted, changed or deleted
// through the window controller's record actions on the ledger's table.
#include <ctime>

#include "fees/fee_rates.h"
#include "framework/program/prepare_window.h"
#include "framework/records/record_navigator.h"
#include "ledger/ledger_book.h"
#include "ledger/procedure_controller.h"
#include "ledger/procedures.h"
#include "ledger/window_controls.h"
#include "ledger/window_definitions.h"
#include "runtime/errorstate.h"
#include "runtime/files.h"

namespace ledger {
namespace {

namespace ec = entry_controls;

constexpr int32_t RecallKey = rt::CtrlKeyCode('H');  // the alert key that recalls a field, as Ditto does
constexpr uint16_t MsgChangedOrDeleted = 9;          // the row is gone
constexpr int32_t NavigationPending = 1;             // NavigationRequest while Next or Previous completes

std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[11];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// The state of one call of EntryForm.
struct EntryState {
    Entry entry;     // the record buffer the controls show
    Entry recalled;  // the values of the last completion, which Ditto brings back
    rt::Window* window = nullptr;
};

class EntryFormController : public ProcedureController {
public:
    EntryFormController(EntryState& state, const EntryRequest& asked)
        : ProcedureController("EntryForm"),
          state_(state),
          asked_(asked),
          source_(Records(), Table(), state.entry.Ref(), &Errors()),
          navigator_(source_) {
        REQUEST = asked.request;
        source_.KeepTo(asked.keptTo);
    }

    fw::HandlerResult Setup() override {
        if (const fw::HandlerResult r = BeginSetup(); r != fw::HandlerResult::ResultGoOn) return r;
        PRIMARY = &source_;
        FORMVCR = &navigator_;
        INSERTACTION = fw::InsertAction::InsertAskAnother;
        CHANGEACTION = fw::ChangeAction::ChangeThenClose;
        DELETEACTION = fw::DeleteAction::DeleteConfirm;
        CANCELACTION = fw::CancelAction::CancelSaves | fw::CancelAction::CancelAsks;
        OKCONTROL = ec::Ok;
        SAVECONTROL = ec::Save;
        FIRSTFIELD = ec::Quantity;
        HISTORYKEY = RecallKey;
        HISTORY.reset(rt::NEWqueue<fw::FieldHistoryEntry>());
        for (const auto& [control, field] :
             {std::pair{ec::Method, EntryMethodField}, std::pair{ec::Quantity, EntryQuantityField},
              std::pair{ec::Note, EntryNoteField}}) {
            HISTORY->buffer = {state_.entry.Ref(), state_.recalled.Ref(), control, field};
            HISTORY->Add();
        }
        if (REQUEST != fw::Request::RequestInsert && !source_.Fetch(asked_.key)) {
            rt::SetFileError(rt::ErrFileSystem, "", "deleted by another station");
            Errors().RaiseAbout(MsgChangedOrDeleted, Table().name);
            return fw::HandlerResult::ResultEndLoop;
        }
        if (REQUEST != fw::Request::RequestInsert) source_.Saw(asked_.version);
        if (const fw::HandlerResult r = PrepareUpdate(); r != fw::HandlerResult::ResultGoOn) return r;
        FeeFollows();
        FinishSetup(state_.window);
        if (ORIGINALREQUEST != fw::Request::RequestChange) rt::DISABLE(ec::Previous, ec::Next);
        return fw::HandlerResult::ResultGoOn;
    }

    void PrimeNewRecord() override {
        state_.entry.DATE = Today();
        if (fees::MethodOf(state_.entry.METHOD) == nullptr) state_.entry.METHOD = 1;
    }

    // The fee follows the method and the quantity as the user changes them, as the calculator
    // does; a record read from the ledger keeps the fee it was saved with, whatever today's rates.
    fw::HandlerResult HandleEvent() override {
        const fw::HandlerResult result = WindowController::HandleEvent();
        if (rt::EVENT() == rt::Event::EventCompleted) {
            FeeFollows();  // the completion may have read a record
        } else if (state_.entry.METHOD != feeMethod_ || state_.entry.QUANTITY != feeQuantity_) {
            fees::ComputeFee(state_.entry.METHOD, state_.entry.QUANTITY, state_.entry.FEE);
            FeeFollows();
            rt::DISPLAY(ec::Fee);
        }
        return result;
    }

    // Next and Previous complete the record in batch mode: saved when changed, then the
    // navigator loads the record beside it.
    fw::HandlerResult OnAccepted() override {
        const int32_t accepted = rt::ACCEPTED();
        if (accepted == ec::Next || accepted == ec::Previous) {
            navigator_.direction = accepted == ec::Next ? fw::Direction::Older : fw::Direction::Newer;
            BATCHPROCESSING = 1;
            *VCRREQUEST = NavigationPending;
            RequestCompletion();
            return fw::HandlerResult::ResultConsumed;
        }
        if (accepted == OKCONTROL) EndNavigation();
        return WindowController::OnAccepted();
    }

    fw::HandlerResult OnCompleted() override {
        const fw::HandlerResult result = WindowController::OnCompleted();
        if (BATCHPROCESSING && navigator_.AtEnd()) Errors().Raise(MsgNoFurtherEntry);
        EndNavigation();
        return result;
    }

    // A field refused its text: a pending Next or Previous is not carried out later.
    fw::HandlerResult OnRejected() override {
        EndNavigation();
        return WindowController::OnRejected();
    }

    // The position of the record the form holds at its end ("" for none).
    std::string Position() { return source_.RecordPosition(); }

private:
    // The fee in the buffer is the one for its method and quantity as they now are.
    void FeeFollows() {
        feeMethod_ = state_.entry.METHOD;
        feeQuantity_ = state_.entry.QUANTITY;
    }
    void EndNavigation() {
        BATCHPROCESSING = 0;
        *VCRREQUEST = 0;
    }

    EntryState& state_;
    EntryRequest asked_;
    int32_t feeMethod_ = 0, feeQuantity_ = 0;  // what the fee in the buffer was computed or read for
    fw::SqlRecordSource source_;
    fw::RecordNavigator navigator_;
};

}  // namespace

EntryOutcome EntryForm(const EntryRequest& asked) {
    EntryState state;
    const rt::OwnedWindow window(fw::PrepareWindow(EntryWindowDefinition(), state.entry.Ref()));
    state.window = window.get();
    EntryFormController form(state, asked);
    EntryOutcome outcome;
    outcome.response = form.Execute();
    outcome.position = form.Position();
    return outcome;
}

}  // namespace ledger
