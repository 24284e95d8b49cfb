// The record form actions: what completing and closing a form do with its primary record.
#include <optional>

#include "framework/window/window_controller.h"
#include "runtime/errorstate.h"
#include "runtime/files.h"
#include "runtime/messagebox.h"

namespace fw {

namespace {
constexpr rt::ButtonSet YesNoCancel = rt::ButtonCode::ButtonYes | rt::ButtonCode::ButtonNo |
                                      rt::ButtonCode::ButtonCancel;
constexpr uint16_t MsgInsertError = 4;    // "Record Insert Error", with the reason
constexpr uint16_t MsgUpdateFailed = 28;  // "Record was not updated", with the reason

// The busy cursor while the record source works.
struct BusyCursor {
    // Lives only as long as the call to the record source, so the normal cursor is back before a
    // question about a failure is shown.
    BusyCursor() { rt::SETCURSOR(rt::StockIconNumber(rt::StockIcon3)); }
    ~BusyCursor() { rt::SETCURSOR(); }
};

bool IsBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// A number its entry shows only as "#": stored, it would not be what the user saw.
bool Unshowable(const rt::Control& c) {
    if (c.def->kind != rt::ControlKind::Entry || !c.value.Bound() || c.value.type == rt::Binding::Type::Text)
        return false;
    const std::string shown = rt::Format(c.picture, c.value);
    return !shown.empty() && shown.find_first_not_of('#') == std::string::npos;
}

// What the user calls an entry: its prompt without the accelerator mark and the colon.
std::string FieldName(const rt::Window& window, const rt::Control& entry) {
    const rt::Control* prompt = window.Find(entry.pair);
    std::string name = prompt != nullptr ? prompt->def->text : entry.def->name;
    std::erase_if(name, [](char c) { return c == '&' || c == '?' || c == ':'; });
    return name;
}
}  // namespace

Request WindowController::SavedRequest() const { return REQUEST == Request::RequestSave ? BEFORESAVEREQUEST : REQUEST; }

bool WindowController::WritesRecord() {
    if (PRIMARY == nullptr) return false;
    const Request request = SavedRequest();
    if (request == Request::RequestInsert) return true;
    return request == Request::RequestChange && PrimaryFile().MatchesSnapshot(SAVED) == 0;
}

bool WindowController::ValuesFit() {
    if (MYWINDOW == nullptr) return true;
    for (const rt::Control& c : MYWINDOW->controls) {
        if (!Unshowable(c)) continue;
        const bool negative = c.value.Text().starts_with('-');
        rt::SetFileError(rt::ErrFileSystem, "",
                         FieldName(*MYWINDOW, c) +
                             (negative ? " is below what its field takes" : " is too large for its field"));
        ERRORS->RaiseAbout(SavedRequest() == Request::RequestInsert ? MsgInsertError : MsgUpdateFailed,
                           PrimaryFile().DATAFILE != nullptr ? PrimaryFile().DATAFILE->name : "");
        return false;
    }
    return true;
}

HandlerResult WindowController::OnCompleted() {
    StoreFieldHistory();
    if (WritesRecord() && !ValuesFit()) {
        // Nothing is written: the form stays as it was, in the mode it was in.
        if (REQUEST == Request::RequestSave) REQUEST = BEFORESAVEREQUEST;
        ReturnToFirstField();
        return HandlerResult::ResultConsumed;
    }
    switch (REQUEST) {
        case Request::RequestInsert: return DoInsert();
        case Request::RequestChange: return DoChange();
        case Request::RequestDelete: return DoDelete();
        case Request::RequestSave:
            if (ORIGINALREQUEST == Request::RequestInsert) return SaveInsert();
            if (ORIGINALREQUEST == Request::RequestChange) return SaveChange();
            return HandlerResult::ResultGoOn;
        case Request::Request6:
            if (BATCHPROCESSING && FORMVCR != nullptr) return NextBatchRecord();
            return HandlerResult::ResultGoOn;
        default: return HandlerResult::ResultGoOn;
    }
}

HandlerResult WindowController::DoInsert() {
    if (PRIMARY->InsertCurrent() != 0) {
        SelectFirstField();
        return HandlerResult::ResultConsumed;
    }
    if (!BATCHPROCESSING) {
        if (INSERTACTION == InsertAction::InsertThenClose) {
            Respond(Response::ResponseCompleted);
            return HandlerResult::ResultGoOn;
        }
        if (INSERTACTION == InsertAction::InsertAskAnother && ERRORS->Raise(MsgAddAnother) != Severity::SeverityNone) {
            Respond(Response::ResponseCompleted);
            return HandlerResult::ResultGoOn;
        }
    }
    if (INSERTACTION != InsertAction::InsertAnother && INSERTACTION != InsertAction::InsertAskAnother &&
        !BATCHPROCESSING)
        return HandlerResult::ResultGoOn;
    SetUpAnotherRecord(true);
    return ShowFreshRecord();
}

HandlerResult WindowController::DoChange() {
    bool changed = false;
    std::optional<rt::ButtonCode> declined;
    const UpdateOutcome outcome = UpdateWithRetry(changed, declined);
    if (declined == rt::ButtonCode::ButtonNo) {
        if (ORIGINALREQUEST != Request::RequestInsert) rt::POST(MYWINDOW, rt::Event::EventCloseWindow, 0, 0);
        return HandlerResult::ResultConsumed;
    }
    if (declined || FailedForGood(outcome)) {
        ReturnToFirstField();
        return HandlerResult::ResultConsumed;
    }
    // Unchanged counts as completed only with a toolbar and no record navigation pending.
    const bool navigationPending = VCRREQUEST != nullptr && *VCRREQUEST != 0;
    if (changed || (TOOLBAR != nullptr && !navigationPending)) RESPONSE = Response::ResponseCompleted;
    if (ORIGINALREQUEST == Request::RequestChange) {
        if (!BATCHPROCESSING) {
            if (CHANGEACTION == ChangeAction::ChangeThenClose) rt::POST(MYWINDOW, rt::Event::EventCloseWindow, 0, 0);
        } else if (FORMVCR != nullptr) {
            return NextBatchRecord();
        }
    }
    if (ORIGINALREQUEST != Request::RequestInsert || RESPONSE != Response::ResponseCompleted)
        return HandlerResult::ResultGoOn;
    // An insert form saved in place and now completed.
    EnableCancelButtons();
    REQUEST = Request::RequestInsert;
    if (INSERTACTION != InsertAction::InsertAnother) {
        if (!BATCHPROCESSING && CHANGEACTION == ChangeAction::ChangeThenClose)
            rt::POST(MYWINDOW, rt::Event::EventCloseWindow, 0, 0);
        return HandlerResult::ResultGoOn;
    }
    SetUpAnotherRecord(false);
    return ShowFreshRecord();
}

HandlerResult WindowController::DoDelete() {
    std::optional<rt::ButtonCode> declined;
    const DeleteOutcome result = DeleteWithRetry(declined);
    if (result == DeleteOutcome::Deleted || result == DeleteOutcome::DeleteDeclined) {
        if (!BATCHPROCESSING) {
            Respond(Response::ResponseCompleted);
            return HandlerResult::ResultGoOn;
        }
        if (FORMVCR != nullptr) return NextBatchRecord();
    } else if (declined == rt::ButtonCode::ButtonNo) {
        if (!BATCHPROCESSING) rt::POST(MYWINDOW, rt::Event::EventCloseWindow, 0, 0);
    } else {
        // Cancelled, or the row changed since the user saw it: the form shows it as it now stands.
        ReturnToFirstField();
    }
    if (!BATCHPROCESSING) return HandlerResult::ResultGoOn;
    return ShowFreshRecord();
}

HandlerResult WindowController::SaveInsert() {
    if (BEFORESAVEREQUEST == Request::RequestInsert) {
        if (PRIMARY->InsertCurrent() != 0) {
            REQUEST = Request::RequestInsert;
        } else {
            REQUEST = Request::RequestChange;
            SelectFirstField();
            SAVED = PrimaryFile().TakeSnapshot();
            DisableCancelButtons();
        }
        return HandlerResult::ResultConsumed;
    }
    REQUEST = Request::RequestChange;
    if (PrimaryFile().MatchesSnapshot(SAVED) != 0) return HandlerResult::ResultConsumed;
    return SaveChange();
}

HandlerResult WindowController::SaveChange() {
    bool changed = false;
    std::optional<rt::ButtonCode> declined;
    const UpdateOutcome outcome = UpdateWithRetry(changed, declined);
    if ((declined && *declined != rt::ButtonCode::ButtonNo) || FailedForGood(outcome)) ReturnToFirstField();
    if (outcome == UpdateOutcome::Written) {
        SAVED = PrimaryFile().TakeSnapshot();
        DisableCancelButtons();
    }
    REQUEST = Request::RequestChange;
    return HandlerResult::ResultConsumed;
}

HandlerResult WindowController::OnCloseRequest() {
    if (RESPONSE == Response::ResponseCompleted || PRIMARY == nullptr) return HandlerResult::ResultGoOn;
    if (CANCELACTION != CancelAction::CancelSilently &&
        (REQUEST == Request::RequestInsert || REQUEST == Request::RequestChange) &&
        PrimaryFile().MatchesSnapshot(SAVED) == 0) {
        if (Has(CANCELACTION, CancelAction::CancelSaves)) {
            const rt::ButtonCode answer = Has(CANCELACTION, CancelAction::CancelAsks)
                                              ? ERRORS->Prompt(MsgSaveRecord, YesNoCancel, rt::ButtonCode::ButtonCancel)
                                              : rt::ButtonCode::ButtonYes;
            if (answer == rt::ButtonCode::ButtonYes) {
                rt::POST(MYWINDOW, rt::Event::EventAccepted, OKCONTROL, 0);  // saved through the OK control
                return HandlerResult::ResultConsumed;
            }
            if (answer == rt::ButtonCode::ButtonCancel) {
                SelectFirstField();
                return HandlerResult::ResultConsumed;
            }
        } else if (ERRORS->Raise(MsgChangesLost) == Severity::SeverityDeclined) {
            SelectFirstField();
            return HandlerResult::ResultConsumed;
        }
    }
    if (ORIGINALREQUEST == Request::RequestInsert && RESPONSE == Response::ResponseCancelled &&
        PRIMARY->AbandonNewRecord() != 0) {
        SelectFirstField();
        return HandlerResult::ResultConsumed;
    }
    if (!IsBlank(LASTINSERTEDPOSITION)) {
        RESPONSE = Response::ResponseCompleted;
        PrimaryFile().RereadAt(LASTINSERTEDPOSITION);  // a failed re-read still closes as completed
    }
    return HandlerResult::ResultGoOn;
}

HandlerResult WindowController::PrepareUpdate() {
    PrimaryFile().EnsureUsable(UsageNewRecord);
    PRIMARY->PrepareForEdit();
    RenewFileSnapshots(false);
    HandlerResult result = HandlerResult::ResultGoOn;
    if (REQUEST == Request::RequestInsert && INSERTACTION != InsertAction::InsertNone) {
        RESPONSE = Response::ResponseCompleted;
        PrimeNewRecord();
        if (RESPONSE == Response::ResponseCancelled) {
            result = HandlerResult::ResultEndLoop;
        } else {
            RESPONSE = Response::ResponseCancelled;
        }
    } else if (REQUEST == Request::RequestDelete &&
               (DELETEACTION == DeleteAction::DeleteConfirm || DELETEACTION == DeleteAction::DeleteAtOnce)) {
        std::optional<rt::ButtonCode> declined;
        const DeleteOutcome deleted = DeleteWithRetry(declined);
        RESPONSE = deleted == DeleteOutcome::Deleted ? Response::ResponseCompleted : Response::ResponseCancelled;
        // A row that changed since the user saw it opens in the form as it now stands, to be
        // confirmed again; otherwise the form has nothing left to show.
        if (deleted != DeleteOutcome::DeleteRowChanged) result = HandlerResult::ResultEndLoop;
    }
    SAVED = PrimaryFile().TakeSnapshot();
    return result;
}

void WindowController::PrimeNewRecord() {}

UpdateOutcome WindowController::AttemptUpdate(bool& changed) {
    RESPONSE = Response::ResponseCancelled;
    BusyCursor busy;
    changed = PrimaryFile().MatchesSnapshot(SAVED) == 0;
    return changed ? PRIMARY->UpdateCurrent(HISTORYKEY != 0 ? 1 : 0) : UpdateOutcome::Written;
}

UpdateOutcome WindowController::UpdateWithRetry(bool& changed, std::optional<rt::ButtonCode>& declined) {
    declined.reset();
    UpdateOutcome outcome = AttemptUpdate(changed);
    while (outcome == UpdateOutcome::UpdateRetryable) {
        const rt::ButtonCode answer = ERRORS->Prompt(MsgUpdateError, YesNoCancel, rt::ButtonCode::ButtonCancel);
        if (answer != rt::ButtonCode::ButtonYes) {
            declined = answer;
            break;
        }
        outcome = AttemptUpdate(changed);
    }
    return outcome;
}

DeleteOutcome WindowController::DeleteWithRetry(std::optional<rt::ButtonCode>& declined) {
    declined.reset();
    for (;;) {
        RESPONSE = Response::ResponseCancelled;
        DeleteOutcome result;
        {
            BusyCursor busy;
            result = PRIMARY->DeleteCurrent(DELETEACTION == DeleteAction::DeleteConfirm ? 1 : 0);
        }
        if (result == DeleteOutcome::Deleted || result == DeleteOutcome::DeleteDeclined ||
            result == DeleteOutcome::DeleteRowChanged)
            return result;
        const rt::ButtonCode answer = ERRORS->Prompt(MsgDeleteError, YesNoCancel, rt::ButtonCode::ButtonCancel);
        if (answer == rt::ButtonCode::ButtonNo || answer == rt::ButtonCode::ButtonCancel) {
            declined = answer;
            return result;
        }
    }
}

// With endFirst the old snapshots are ended before being replaced; PrepareUpdate passes false and
// only takes new ones.
void WindowController::RenewFileSnapshots(bool endFirst) {
    if (FILES == nullptr) return;
    const std::size_t count = FILES->Records();
    for (std::size_t position = 1; position <= count; ++position) {
        FILES->Get(position);
        UpdateFileEntry& entry = FILES->buffer;
        if (endFirst) entry.UPDATEFILE->EndSnapshot(entry.UPDATESAVED, 1);
        entry.UPDATESAVED = entry.UPDATEFILE->TakeSnapshot();
        // The new snapshot was stored in the queue's buffer only; Put writes it back to the entry.
        FILES->Put();
    }
}

void WindowController::SetUpAnotherRecord(bool endSnapshot) {
    LASTINSERTEDPOSITION = PrimaryFile().RecordPosition().substr(0, PositionCapacity);
    RenewFileSnapshots(true);
    if (endSnapshot) PrimaryFile().EndSnapshot(SAVED, 1);
    PrimaryFile().EnsureUsable(UsageNewRecord);
    if (PrimaryFile().SetUpNewRecord() != 0) {
        rt::POST(MYWINDOW, rt::Event::EventCloseWindow, 0, 0);
    } else {
        PrimeNewRecord();
        RESPONSE = Response::ResponseCancelled;
    }
}

HandlerResult WindowController::ShowFreshRecord() {
    SAVED = PrimaryFile().TakeSnapshot();
    rt::DISPLAY(MYWINDOW);
    SelectFirstField();
    return HandlerResult::ResultConsumed;
}

// FORMVCR must not be null; the callers test it first.
HandlerResult WindowController::NextBatchRecord() {
    FORMVCR->ContinueBatch();
    return ShowFreshRecord();
}

void WindowController::ReturnToFirstField() {
    rt::DISPLAY(MYWINDOW);
    SelectFirstField();
}

// FIRSTFIELD 0 names no control; selecting control 0 would complete the window instead.
void WindowController::SelectFirstField() {
    if (FIRSTFIELD != 0) rt::SELECT(MYWINDOW, FIRSTFIELD);
}

}  // namespace fw
