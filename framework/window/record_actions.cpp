// The record form actions: what completing and closing a form do with its primary record.
#include <optional>

#include "framework/window/window_controller.h"
#include "runtime/errorstate.h"
#include "runtime/files.h"
#include "runtime/messagebox.h"

namespace fw {

namespace {
constexpr rt::ButtonSet YesNoCancel = rt::ButtonYes | rt::ButtonNo | rt::ButtonCancel;
constexpr uint16_t MsgInsertError = 4;    // "Record Insert Error", with the reason
constexpr uint16_t MsgUpdateFailed = 28;  // "Record was not updated", with the reason

// The busy cursor while the record source works.
struct BusyCursor {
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

bool WindowController::WritesRecord() {
    if (PRIMARY == nullptr) return false;
    const Request request = REQUEST == RequestSave ? BEFORESAVEREQUEST : REQUEST;
    if (request == RequestInsert) return true;
    return request == RequestChange && PrimaryFile().MatchesSnapshot(SAVED) == 0;
}

bool WindowController::ValuesFit() {
    if (MYWINDOW == nullptr) return true;
    for (const rt::Control& c : MYWINDOW->controls) {
        if (!Unshowable(c)) continue;
        const bool negative = c.value.Text().starts_with('-');
        rt::SetFileError(rt::ErrFileSystem, "",
                         FieldName(*MYWINDOW, c) +
                             (negative ? " is below what its field takes" : " is too large for its field"));
        const bool inserting = (REQUEST == RequestSave ? BEFORESAVEREQUEST : REQUEST) == RequestInsert;
        ERRORS->RaiseAbout(inserting ? MsgInsertError : MsgUpdateFailed,
                           PrimaryFile().DATAFILE != nullptr ? PrimaryFile().DATAFILE->name : "");
        return false;
    }
    return true;
}

HandlerResult WindowController::OnCompleted() {
    StoreFieldHistory();
    if (WritesRecord() && !ValuesFit()) {
        // Nothing is written: the form stays as it was, in the mode it was in.
        if (REQUEST == RequestSave) REQUEST = BEFORESAVEREQUEST;
        ReturnToFirstField();
        return ResultConsumed;
    }
    switch (REQUEST) {
        case RequestInsert: return DoInsert();
        case RequestChange: return DoChange();
        case RequestDelete: return DoDelete();
        case RequestSave:
            if (ORIGINALREQUEST == RequestInsert) return SaveInsert();
            if (ORIGINALREQUEST == RequestChange) return SaveChange();
            return ResultGoOn;
        case Request6:
            if (BATCHPROCESSING && FORMVCR != nullptr) return NextBatchRecord();
            return ResultGoOn;
        default: return ResultGoOn;
    }
}

HandlerResult WindowController::DoInsert() {
    if (PRIMARY->InsertCurrent() != 0) {
        SelectFirstField();
        return ResultConsumed;
    }
    if (!BATCHPROCESSING) {
        if (INSERTACTION == InsertThenClose) {
            Respond(ResponseCompleted);
            return ResultGoOn;
        }
        if (INSERTACTION == InsertAskAnother && ERRORS->Raise(MsgAddAnother) != SeverityNone) {
            Respond(ResponseCompleted);
            return ResultGoOn;
        }
    }
    if (INSERTACTION != InsertAnother && INSERTACTION != InsertAskAnother && !BATCHPROCESSING) return ResultGoOn;
    SetUpAnotherRecord(true);
    return ShowFreshRecord();
}

HandlerResult WindowController::DoChange() {
    bool changed = false;
    std::optional<rt::ButtonCode> declined;
    const uint8_t outcome = UpdateWithRetry(changed, declined);
    if (declined == rt::ButtonNo) {
        if (ORIGINALREQUEST != RequestInsert) rt::POST(MYWINDOW, rt::EventCloseWindow, 0, 0);
        return ResultConsumed;
    }
    if (declined || outcome > 1) {
        ReturnToFirstField();
        return ResultConsumed;
    }
    // Unchanged counts as completed only with a toolbar and no record navigation pending.
    const bool navigationPending = VCRREQUEST != nullptr && *VCRREQUEST != 0;
    if (changed || (TOOLBAR != nullptr && !navigationPending)) RESPONSE = ResponseCompleted;
    if (ORIGINALREQUEST == RequestChange) {
        if (!BATCHPROCESSING) {
            if (CHANGEACTION == ChangeThenClose) rt::POST(MYWINDOW, rt::EventCloseWindow, 0, 0);
        } else if (FORMVCR != nullptr) {
            return NextBatchRecord();
        }
    }
    if (ORIGINALREQUEST != RequestInsert || RESPONSE != ResponseCompleted) return ResultGoOn;
    // An insert form saved in place and now completed.
    EnableCancelButtons();
    REQUEST = RequestInsert;
    if (INSERTACTION != InsertAnother) {
        if (!BATCHPROCESSING && CHANGEACTION == ChangeThenClose) rt::POST(MYWINDOW, rt::EventCloseWindow, 0, 0);
        return ResultGoOn;
    }
    SetUpAnotherRecord(false);
    return ShowFreshRecord();
}

HandlerResult WindowController::DoDelete() {
    std::optional<rt::ButtonCode> declined;
    const uint8_t result = DeleteWithRetry(declined);
    if (result == 0 || result == DeleteDeclined) {
        if (!BATCHPROCESSING) {
            Respond(ResponseCompleted);
            return ResultGoOn;
        }
        if (FORMVCR != nullptr) return NextBatchRecord();
    } else if (declined == rt::ButtonNo) {
        if (!BATCHPROCESSING) rt::POST(MYWINDOW, rt::EventCloseWindow, 0, 0);
    } else {
        // Cancelled, or the row changed since the user saw it: the form shows it as it now stands.
        ReturnToFirstField();
    }
    if (!BATCHPROCESSING) return ResultGoOn;
    return ShowFreshRecord();
}

HandlerResult WindowController::SaveInsert() {
    if (BEFORESAVEREQUEST == RequestInsert) {
        if (PRIMARY->InsertCurrent() != 0) {
            REQUEST = RequestInsert;
        } else {
            REQUEST = RequestChange;
            SelectFirstField();
            SAVED = PrimaryFile().TakeSnapshot();
            DisableCancelButtons();
        }
        return ResultConsumed;
    }
    REQUEST = RequestChange;
    if (PrimaryFile().MatchesSnapshot(SAVED) != 0) return ResultConsumed;
    return SaveChange();
}

HandlerResult WindowController::SaveChange() {
    bool changed = false;
    std::optional<rt::ButtonCode> declined;
    const uint8_t outcome = UpdateWithRetry(changed, declined);
    if ((declined && *declined != rt::ButtonNo) || outcome > 1) ReturnToFirstField();
    if (outcome == 0) {
        SAVED = PrimaryFile().TakeSnapshot();
        DisableCancelButtons();
    }
    REQUEST = RequestChange;
    return ResultConsumed;
}

HandlerResult WindowController::OnCloseRequest() {
    if (RESPONSE == ResponseCompleted || PRIMARY == nullptr) return ResultGoOn;
    if (CANCELACTION != 0 && (REQUEST == RequestInsert || REQUEST == RequestChange) &&
        PrimaryFile().MatchesSnapshot(SAVED) == 0) {
        if (CANCELACTION & CancelSaves) {
            const rt::ButtonCode answer = (CANCELACTION & CancelAsks)
                                              ? ERRORS->Prompt(MsgSaveRecord, YesNoCancel, rt::ButtonCancel)
                                              : rt::ButtonYes;
            if (answer == rt::ButtonYes) {
                rt::POST(MYWINDOW, rt::EventAccepted, OKCONTROL, 0);  // saved through the OK control
                return ResultConsumed;
            }
            if (answer == rt::ButtonCancel) {
                SelectFirstField();
                return ResultConsumed;
            }
        } else if (ERRORS->Raise(MsgChangesLost) == SeverityDeclined) {
            SelectFirstField();
            return ResultConsumed;
        }
    }
    if (ORIGINALREQUEST == RequestInsert && RESPONSE == ResponseCancelled && PRIMARY->AbandonNewRecord() != 0) {
        SelectFirstField();
        return ResultConsumed;
    }
    if (!IsBlank(LASTINSERTEDPOSITION)) {
        RESPONSE = ResponseCompleted;
        PrimaryFile().RereadAt(LASTINSERTEDPOSITION);  // a failed re-read still closes as completed
    }
    return ResultGoOn;
}

HandlerResult WindowController::PrepareUpdate() {
    PrimaryFile().EnsureUsable(UsageNewRecord);
    PRIMARY->PrepareForEdit();
    RenewFileSnapshots(false);
    HandlerResult result = ResultGoOn;
    if (REQUEST == RequestInsert && INSERTACTION != 0) {
        RESPONSE = ResponseCompleted;
        PrimeNewRecord();
        if (RESPONSE == ResponseCancelled) {
            result = ResultEndLoop;
        } else {
            RESPONSE = ResponseCancelled;
        }
    } else if (REQUEST == RequestDelete && (DELETEACTION == DeleteConfirm || DELETEACTION == DeleteAtOnce)) {
        std::optional<rt::ButtonCode> declined;
        const uint8_t deleted = DeleteWithRetry(declined);
        RESPONSE = deleted == 0 ? ResponseCompleted : ResponseCancelled;
        // A row that changed since the user saw it opens in the form as it now stands, to be
        // confirmed again; otherwise the form has nothing left to show.
        if (deleted != DeleteRowChanged) result = ResultEndLoop;
    }
    SAVED = PrimaryFile().TakeSnapshot();
    return result;
}

void WindowController::PrimeNewRecord() {}

uint8_t WindowController::AttemptUpdate(bool& changed) {
    RESPONSE = ResponseCancelled;
    BusyCursor busy;
    changed = PrimaryFile().MatchesSnapshot(SAVED) == 0;
    return changed ? PRIMARY->UpdateCurrent(HISTORYKEY != 0 ? 1 : 0) : 0;
}

uint8_t WindowController::UpdateWithRetry(bool& changed, std::optional<rt::ButtonCode>& declined) {
    declined.reset();
    uint8_t outcome = AttemptUpdate(changed);
    while (outcome == 1) {
        const rt::ButtonCode answer = ERRORS->Prompt(MsgUpdateError, YesNoCancel, rt::ButtonCancel);
        if (answer != rt::ButtonYes) {
            declined = answer;
            break;
        }
        outcome = AttemptUpdate(changed);
    }
    return outcome;
}

uint8_t WindowController::DeleteWithRetry(std::optional<rt::ButtonCode>& declined) {
    declined.reset();
    for (;;) {
        RESPONSE = ResponseCancelled;
        uint8_t result;
        {
            BusyCursor busy;
            result = PRIMARY->DeleteCurrent(DELETEACTION == DeleteConfirm ? 1 : 0);
        }
        if (result == 0 || result == DeleteDeclined || result == DeleteRowChanged) return result;
        const rt::ButtonCode answer = ERRORS->Prompt(MsgDeleteError, YesNoCancel, rt::ButtonCancel);
        if (answer == rt::ButtonNo || answer == rt::ButtonCancel) {
            declined = answer;
            return result;
        }
    }
}

void WindowController::RenewFileSnapshots(bool endFirst) {
    if (FILES == nullptr) return;
    const std::size_t count = FILES->Records();
    for (std::size_t position = 1; position <= count; ++position) {
        FILES->Get(position);
        UpdateFileEntry& entry = FILES->buffer;
        if (endFirst) entry.UPDATEFILE->EndSnapshot(entry.UPDATESAVED, 1);
        entry.UPDATESAVED = entry.UPDATEFILE->TakeSnapshot();
        FILES->Put();
    }
}

void WindowController::SetUpAnotherRecord(bool endSnapshot) {
    LASTINSERTEDPOSITION = PrimaryFile().RecordPosition().substr(0, PositionCapacity);
    RenewFileSnapshots(true);
    if (endSnapshot) PrimaryFile().EndSnapshot(SAVED, 1);
    PrimaryFile().EnsureUsable(UsageNewRecord);
    if (PrimaryFile().SetUpNewRecord() != 0) {
        rt::POST(MYWINDOW, rt::EventCloseWindow, 0, 0);
    } else {
        PrimeNewRecord();
        RESPONSE = ResponseCancelled;
    }
}

HandlerResult WindowController::ShowFreshRecord() {
    SAVED = PrimaryFile().TakeSnapshot();
    rt::DISPLAY(0);
    SelectFirstField();
    return ResultConsumed;
}

HandlerResult WindowController::NextBatchRecord() {
    FORMVCR->ContinueBatch();
    return ShowFreshRecord();
}

void WindowController::ReturnToFirstField() {
    rt::DISPLAY(0);
    SelectFirstField();
}

// FIRSTFIELD 0 names no control; selecting control 0 would complete the window instead.
void WindowController::SelectFirstField() {
    if (FIRSTFIELD != 0) rt::SELECT(MYWINDOW, FIRSTFIELD);
}

}  // namespace fw
