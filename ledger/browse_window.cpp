// The procedure Browse and its window: the saved fees newest first, read a page at a time, kept
// to the notes the search matches; the buttons and the toolbar insert, change and delete.
#include <algorithm>
#include <optional>

#include "app/fees/fee_rates.h"
#include "framework/records/database_watch.h"
#include "framework/records/paged_rows.h"
#include "ledger/ledger_book.h"
#include "ledger/procedure_controller.h"
#include "ledger/procedures.h"
#include "ledger/window_controls.h"
#include "ledger/window_definitions.h"
#include "runtime/values.h"

namespace ledger {
namespace {

namespace bc = browse_controls;

constexpr uint8_t SearchThreshold = 50;  // points of the matcher a note needs to stay in the list
constexpr int16_t MarkColumn = 1;        // the current row carries a mark there
constexpr int32_t DatabaseChanged = 1;   // the notification of the list's database watch

// The text a cell shows for a stored value, by the list's column (after the mark).
std::string Cell(std::size_t column, const std::string& value) {
    switch (column) {
        case 1: {  // method
            const fees::Method* method = fees::MethodOf(static_cast<int32_t>(rt::TextToInteger(value)));
            return method != nullptr ? method->name : value;
        }
        case 2: {  // quantity
            int32_t quantity = static_cast<int32_t>(rt::TextToInteger(value));
            return rt::Format(rt::Picture::Parse("n-14"), rt::Binding(quantity));
        }
        case 3: {  // fee
            rt::Decimal fee{4, 2};
            rt::Binding(fee).SetText(value);
            return rt::Format(rt::Picture::Parse("n-10.2"), rt::Binding(fee));
        }
        default: return value;
    }
}

// The state of one call of Browse.
struct BrowseState {
    std::string SEARCH;
    rt::Window* window = nullptr;
};

// The list and what the toolbar does to it: one row is the current one, marked, which Change and
// Delete work on.
class LedgerList final : public fw::ToolbarTarget {
public:
    LedgerList()
        : rows_(Database(), Table(), ListColumns()), positions_(Database(), Table(), entry_.Ref(), &Errors()) {}

    void ShowButtons() override {}
    void Activate() override {}
    uint8_t WantsToolbar() override { return 1; }
    void HandleToolbarEvent(int32_t*, fw::WindowController&) override {
        switch (rt::ACCEPTED()) {
            case bc::ToolbarInsert: Act(fw::RequestInsert); break;
            case bc::ToolbarChange: Act(fw::RequestChange); break;
            case bc::ToolbarDelete: Act(fw::RequestDelete); break;
            case bc::ToolbarPrevious: MoveTo(current_ - 1); break;
            case bc::ToolbarNext: MoveTo(current_ + 1); break;
            default: break;
        }
    }

    // Opens the entry form for the request on the current row, then shows the list again, on
    // the record the form ended with when it has one.
    void Act(fw::Request request) {
        const int64_t key = request == fw::RequestInsert ? 0 : rows_.KeyAt(current_);
        if (request != fw::RequestInsert && key == 0) {
            rt::BEEP();
            return;
        }
        const EntryOutcome outcome = EntryForm({request, key, rows_.VersionAt(current_), rows_.Condition()});
        rows_.Reread();
        if (!outcome.position.empty() && positions_.RereadAt(outcome.position) == 0) {
            if (const int32_t row = rows_.RowOfKey(positions_.CurrentKey()); row != 0) current_ = row;
        }
        MoveTo(current_);
    }

    // Without a search every row is shown, counted at once; with one, the notes it matches.
    void Searched(const std::string& search) {
        if (search.find_first_not_of(' ') == std::string::npos) {
            rows_.SetFilter("", nullptr);
        } else {
            rows_.SetFilter("note", [search](const std::string& note) {
                return Matcher().Score(search, note) >= SearchThreshold;
            });
        }
        MoveTo(1);
    }

    // The database may have changed: when another copy changed it, the rows are read again and
    // the current row stays on its record while that is still listed.
    void Follow(int32_t code) {
        if (code != DatabaseChanged || !watch_ || !watch_->Changed()) return;
        const int64_t key = rows_.KeyAt(current_);
        rows_.Reread();
        if (const int32_t row = rows_.RowOfKey(key); row != 0) current_ = row;
        MoveTo(current_);
    }

    void Attach(rt::Window* window) {
        window_ = window;
        rt::SetPropV(window_, rt::PropListObject, this, bc::List);
        rt::SetPropV(window_, rt::PropListQuery, reinterpret_cast<void*>(&Answer), bc::List);
        watch_.emplace(Database(), window_, DatabaseChanged);
        MoveTo(1);
    }
    void Detach() {
        watch_.reset();
        rt::SetPropV(window_, rt::PropListQuery, nullptr, bc::List);
        rt::SetPropV(window_, rt::PropListObject, nullptr, bc::List);
    }

private:
    // The list's query callback: the count, the columns, and each cell as asked.
    static std::string Answer(void* object, int32_t row, int16_t column) {
        auto& list = *static_cast<LedgerList*>(object);
        switch (row) {
            case -1: return std::to_string(list.rows_.Count());
            case -2: return std::to_string(ListColumns().size() + 1);
            case -3: return "1";
            default: break;
        }
        const std::vector<std::string>* cells = list.rows_.Row(row);
        if (cells == nullptr || column < 1) return "";
        if (column == MarkColumn) return row == list.current_ ? ">" : "";
        const std::size_t at = static_cast<std::size_t>(column - 2);
        return at < cells->size() ? Cell(at, (*cells)[at]) : "";
    }

    void MoveTo(int32_t row) {
        const int32_t count = rows_.Count();
        current_ = count == 0 ? 0 : std::clamp(row, 1, count);
        rt::SetPropS(window_, rt::PropListRows, std::to_string(count), bc::List);
        rt::DISPLAY(bc::List);
    }

    fw::PagedRows rows_;
    Entry entry_;                             // the record positions are read back into
    fw::SqlRecordSource positions_;           // reads the row a form's position names
    std::optional<fw::DatabaseWatch> watch_;  // while attached
    rt::Window* window_ = nullptr;
    int32_t current_ = 0;
};

class BrowseController : public ProcedureController {
public:
    explicit BrowseController(BrowseState& state) : ProcedureController("Browse"), state_(state) {}

    fw::HandlerResult Setup() override {
        if (const fw::HandlerResult r = BeginSetup(); r != fw::ResultGoOn) return r;
        FIRSTFIELD = bc::Search;
        toolbar_.LIST->buffer = {bc::List, &list_};
        toolbar_.LIST->Add();
        toolbar_.SelectTarget(bc::List);
        FinishSetup(state_.window);
        list_.Attach(MYWINDOW);
        return fw::ResultGoOn;
    }

    fw::HandlerResult Teardown() override {
        if (OPENED && !DEAD) list_.Detach();
        return ProcedureController::Teardown();
    }

    fw::HandlerResult OnNotify(int32_t code, int32_t thread, int32_t parameter) override {
        list_.Follow(code);
        return WindowController::OnNotify(code, thread, parameter);
    }

    fw::HandlerResult OnAccepted() override {
        switch (rt::ACCEPTED()) {
            case bc::Search: list_.Searched(state_.SEARCH); break;
            case bc::Insert: list_.Act(fw::RequestInsert); break;
            case bc::Change: list_.Act(fw::RequestChange); break;
            case bc::Delete: list_.Act(fw::RequestDelete); break;
            default: break;
        }
        return WindowController::OnAccepted();
    }

private:
    BrowseState& state_;
    LedgerList list_;
};

}  // namespace

void Browse() {
    RegisterWindows();
    BrowseState state;
    const rt::OwnedWindow window(rt::pwopen(Module, "LEDGER$BROWSE", {rt::Binding(state.SEARCH)}));
    state.window = window.get();
    BrowseController controller(state);
    controller.Execute();
}

}  // namespace ledger
