// The procedure Browse and its window: the saved fees newest first, read a page at a time, kept
// to the notes the search matches; the buttons and the toolbar insert, change and delete.
#include <optional>

#include "fees/fee_rates.h"
#include "framework/program/prepare_window.h"
#include "framework/program/record_list.h"
#include "framework/records/database_watch.h"
#include "framework/records/server_engine.h"
#include "ledger/ledger_book.h"
#include "ledger/procedure_controller.h"
#include "ledger/procedures.h"
#include "ledger/window_controls.h"
#include "ledger/window_definitions.h"
#include "runtime/picture.h"

namespace ledger {
namespace {

namespace bc = browse_controls;

constexpr uint8_t SearchThreshold = 50;  // points of the matcher a note needs to stay in the list
constexpr int32_t DatabaseChanged = 1;   // the notification of the list's database watch

// The text a cell shows for a stored value, by the list's column (from 0). A value another
// program stored that the column cannot show truly (no method's number, no whole quantity, a fee
// beyond the field) is marked across the column's width, as a number too big for it is.
std::string Cell(std::size_t column, const std::string& value) {
    switch (column) {
        case 1: {  // method
            int32_t number = 0;
            const fees::Method* method = rt::Binding(number).SetStored(value) ? fees::MethodOf(number) : nullptr;
            return method != nullptr ? method->name : std::string(rt::Picture::Parse("s16").width, '#');
        }
        case 2: {  // quantity
            const rt::Picture picture = rt::Picture::Parse("n-14");
            int32_t quantity = 0;
            if (!rt::Binding(quantity).SetStored(value)) return std::string(picture.width, '#');
            return rt::Format(picture, rt::Binding(quantity));
        }
        case 3: {  // fee
            rt::Decimal fee{4, 2};
            fee.overflow = !rt::Binding(fee).SetStored(value);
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

// The list and what the toolbar does to it. The row the runtime shows as selected is the current
// one, which Change, Delete and the toolbar work on.
class LedgerList final : public fw::ToolbarTarget {
public:
    LedgerList()
        : list_(Records(), Table(), bc::List, ListColumns(), Cell),
          rows_(list_.Rows()),
          positions_(Records(), Table(), entry_.Ref(), &Errors()) {}

    void ShowButtons() override {}
    void Activate() override {}
    uint8_t WantsToolbar() override { return 1; }
    void HandleToolbarEvent(int32_t*, fw::WindowController&) override {
        switch (rt::ACCEPTED()) {
            case bc::ToolbarInsert: Act(fw::Request::RequestInsert); break;
            case bc::ToolbarChange: Act(fw::Request::RequestChange); break;
            case bc::ToolbarDelete: Act(fw::Request::RequestDelete); break;
            case bc::ToolbarPrevious: list_.MoveTo(list_.SelectedRow() - 1); break;
            case bc::ToolbarNext: list_.MoveTo(list_.SelectedRow() + 1); break;
            default: break;
        }
    }

    // Opens the entry form for the request on the selected row, then shows the list again with
    // the focus in it, on the record the form ended with when it has one, else on the row acted on.
    void Act(fw::Request request) {
        int32_t row = list_.SelectedRow();
        const int64_t key = request == fw::Request::RequestInsert ? 0 : rows_.KeyAt(row);
        if (request != fw::Request::RequestInsert && key == 0) {
            rt::BEEP();
            return;
        }
        const EntryOutcome outcome = EntryForm({request, key, rows_.VersionAt(row), rows_.Condition()});
        rows_.Reread();
        if (!outcome.position.empty() && positions_.RereadAt(outcome.position) == 0) {
            if (const int32_t at = rows_.RowOfKey(positions_.CurrentKey()); at != 0) row = at;
        }
        list_.MoveTo(row);
        rt::SELECT(window_, bc::List);
    }

    // Without a search every row is shown, counted at once; with one, the notes it matches.
    void Searched(const std::string& search) {
        rows_.SetFilter("note", NoteSearch(Matcher(), search));
        list_.MoveTo(1);
    }

    // The database may have changed: when another copy changed it, the rows are read again and
    // shown, and the selected row stays on its record while that is still listed.
    void Follow(int32_t code) {
        if (code != DatabaseChanged || !OthersChanged()) return;
        int32_t row = list_.SelectedRow();
        const int64_t key = rows_.KeyAt(row);
        rows_.Reread();
        if (const int32_t at = rows_.RowOfKey(key); at != 0) row = at;
        list_.MoveTo(row);
        rt::DISPLAY(bc::List);
    }

    void Attach(rt::Window* window) {
        window_ = window;
        list_.Attach(window);
        if (ServerConninfo().empty()) {
            fileWatch_.emplace(Database(), window_, DatabaseChanged);
        } else {
            serverWatch_ = fw::UsedServerEngine()->Watch(Server(), ServerConninfo(), Table().name, window_,
                                                         DatabaseChanged);
        }
    }
    void Detach() {
        fileWatch_.reset();
        serverWatch_.reset();
        list_.Detach();
    }

private:
    // Whether another copy changed the entries since the last look (the watch's notification).
    bool OthersChanged() {
        if (fileWatch_) return fileWatch_->Changed();
        return serverWatch_ && serverWatch_->Changed();
    }

    fw::RecordList list_;
    fw::PagedRows& rows_;                                // the list's
    Entry entry_;                                        // the record positions are read back into
    fw::SqlRecordSource positions_;                      // reads the row a form's position names
    std::optional<fw::DatabaseWatch> fileWatch_;         // while attached, on the file
    std::unique_ptr<fw::ServerTableWatch> serverWatch_;  // while attached, on a server
    rt::Window* window_ = nullptr;
};

class BrowseController : public ProcedureController {
public:
    explicit BrowseController(BrowseState& state) : ProcedureController("Browse"), state_(state) {}

    fw::HandlerResult Setup() override {
        if (const fw::HandlerResult r = BeginSetup(); r != fw::HandlerResult::ResultGoOn) return r;
        FIRSTFIELD = bc::Search;
        toolbar_.LIST->buffer = {bc::List, &list_};
        toolbar_.LIST->Add();
        toolbar_.SelectTarget(bc::List);
        FinishSetup(state_.window);
        list_.Attach(MYWINDOW);
        return fw::HandlerResult::ResultGoOn;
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
            case bc::List: list_.Act(fw::Request::RequestChange); break;  // Enter or a double-click on a row
            case bc::Insert: list_.Act(fw::Request::RequestInsert); break;
            case bc::Change: list_.Act(fw::Request::RequestChange); break;
            case bc::Delete: list_.Act(fw::Request::RequestDelete); break;
            default: break;
        }
        return WindowController::OnAccepted();
    }

private:
    BrowseState& state_;
    LedgerList list_;
};

}  // namespace

fw::PagedRows::Filter NoteSearch(const fw::FuzzyMatcher& matcher, const std::string& search) {
    if (search.find_first_not_of(' ') == std::string::npos) return nullptr;
    return [&matcher, query = matcher.Prepare(search)](std::string_view note) {
        return matcher.Score(query, note) >= SearchThreshold;
    };
}

const std::vector<rt::FieldDesc>& BrowseFields() {
    static const std::vector<rt::FieldDesc> fields{{rt::Binding::Type::Text, offsetof(BrowseState, SEARCH)}};
    return fields;
}

void Browse() {
    BrowseState state;
    const rt::OwnedWindow window(fw::PrepareWindow(BrowseWindowDefinition(), {&state, &BrowseFields(), sizeof state}));
    state.window = window.get();
    BrowseController controller(state);
    controller.Execute();
}

}  // namespace ledger
