// The controller of one procedure window: its data, its life cycle and the table of virtual
// operations a window's own class overrides.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "framework/window/error_questions.h"
#include "framework/window/record_interfaces.h"
#include "framework/window/window_attachments.h"
#include "framework/window/window_codes.h"
#include "framework/window/window_component.h"
#include "runtime/messagebox.h"
#include "runtime/queue.h"
#include "runtime/values.h"
#include "runtime/window.h"

namespace fw {

class ToolbarDispatcher;

struct ComponentEntry {
    int32_t TYPE = ComponentStandard;
    WINDOWCOMPONENT* WC = nullptr;
    bool operator==(const ComponentEntry&) const = default;  // a walk tells a removed entry by it
};

struct ButtonEntry {
    int32_t CONTROL = 0;
    Response ACTION = Response::ResponseNone;  // the response the control gives
    bool operator==(const ButtonEntry&) const = default;
};

// A field that can be recalled: its record, a saved copy of that record, and where it is.
struct FieldHistoryEntry {
    rt::RecordRef LIVERECORD;
    rt::RecordRef SAVEDRECORD;
    int32_t FIELDCONTROL = 0;  // the lookup key
    int32_t FIELDNO = 0;       // position of the field in both records
    bool operator==(const FieldHistoryEntry&) const = default;
};

// A further file saved together with the primary record.
struct UpdateFileEntry {
    FileAccessor* UPDATEFILE = nullptr;
    uint16_t UPDATESAVED = 0;
    bool operator==(const UpdateFileEntry&) const = default;
};

inline constexpr std::size_t PositionCapacity = 1024;  // LASTINSERTEDPOSITION is a STRING(1024)

class WindowController {
public:
    // Life cycle: the window the controller opened, how far set-up and tear-down have come, and
    // the window's outcome, which Execute returns.
    rt::Window* MYWINDOW = nullptr;
    rt::Window* OWNERWINDOW = nullptr;
    uint8_t OPENED = 0;
    uint8_t INITED = 0;  // InitedAfterOpen, Inited561Seen
    uint8_t DEAD = 0;    // torn down: the loop and Teardown do nothing more
    Response RESPONSE = Response::ResponseNone;

    // Dispatch: how events are handled before any component sees them.
    uint8_t AUTOREFRESH = 0;
    uint8_t AUTOTOOLBAR = 0;
    uint8_t RESETONGAINFOCUS = 0;
    uint8_t FORCEDRESET = 0;  // the next Refresh is forced
    int32_t FIRSTFIELD = 0;   // selected once the window is open, and after a refused save, close or cancel
    rt::OwnedQueue<ButtonEntry> BUTTONS;
    uint8_t DISABLECANCELBUTTON = 0;
    int32_t OKCONTROL = 0;
    int32_t SAVECONTROL = 0;
    rt::OwnedQueue<FieldHistoryEntry> HISTORY;
    int32_t HISTORYKEY = 0;  // the key that recalls the focused field's earlier value

    // Record form: the primary record, what the window was opened to do with it and what
    // follows each action. FILESOPENED and RECORDSAVED belong to the declared form: no operation
    // here reads or writes them, they stay for a derived form that keeps its own state there.
    RelationAccessor* PRIMARY = nullptr;
    Request REQUEST = Request::RequestNone;
    Request ORIGINALREQUEST = Request::RequestNone;
    Request BEFORESAVEREQUEST = Request::RequestNone;
    InsertAction INSERTACTION = InsertAction::InsertNone;
    ChangeAction CHANGEACTION = ChangeAction::ChangeNone;
    DeleteAction DELETEACTION = DeleteAction::DeleteNone;
    CancelAction CANCELACTION = CancelAction::CancelSilently;
    uint8_t BATCHPROCESSING = 0;
    uint16_t SAVED = 0;  // the snapshot of the primary record
    rt::OwnedQueue<UpdateFileEntry> FILES;
    std::string LASTINSERTEDPOSITION;  // blank: no record inserted while the form stayed open
    FormNavigator* FORMVCR = nullptr;
    int32_t* VCRREQUEST = nullptr;
    uint8_t FILESOPENED = 0;
    uint8_t RECORDSAVED = 0;

    // Attachments: what is plugged into the controller. It owns the CL queue, not the components
    // in it; Teardown tears down the components and the toolbar and detaches the resizer.
    ErrorQuestions* ERRORS = nullptr;
    rt::OwnedQueue<ComponentEntry> CL;
    ToolbarDispatcher* TOOLBAR = nullptr;
    WindowResizer* RESIZE = nullptr;
    Translator* TRANSLATOR = nullptr;

    // The table of virtual operations, in its fixed order; a window's class overrides single ones.
    virtual void RunEventLoop();
    [[nodiscard]] virtual HandlerResult Setup();  // ResultGoOn: usable; otherwise the loop does not run
    virtual HandlerResult Teardown();             // ResultGoOn released, ResultConsumed: nothing to release
    virtual void AfterOpen();
    virtual void OpenWindow(rt::Window* window, rt::Window* owner);
    virtual void PrimeNewRecord();  // fills in the defaults of a new record
    [[nodiscard]] virtual HandlerResult PrepareUpdate();
    virtual void Refresh(uint8_t force);
    virtual void RecallField(int32_t control);
    virtual Response Execute();  // Setup, loop, Teardown; the response
    virtual Response ExecuteFor();
    virtual void RegisterAlerts();
    virtual void Respond(Response response);  // sets RESPONSE and asks the window to close
    [[nodiscard]] virtual HandlerResult OnAccepted();
    [[nodiscard]] virtual HandlerResult OnCompleted();
    [[nodiscard]] virtual HandlerResult OnCloseRequest();
    [[nodiscard]] virtual HandlerResult HandleEvent();  // dispatches the current event
    [[nodiscard]] virtual HandlerResult OnFieldEvent();
    [[nodiscard]] virtual HandlerResult OnNewSelection();
    [[nodiscard]] virtual HandlerResult OnNotify(int32_t code, int32_t thread, int32_t parameter);
    [[nodiscard]] virtual HandlerResult OnRejected();
    [[nodiscard]] virtual HandlerResult OnSelected();
    [[nodiscard]] virtual HandlerResult OnWindowEvent();
    virtual void PullFromScreen();
    virtual void ApplyButtonState(int32_t control, uint8_t disable);
    [[nodiscard]] virtual HandlerResult DoInsert();
    [[nodiscard]] virtual HandlerResult DoChange();
    [[nodiscard]] virtual HandlerResult DoDelete();
    [[nodiscard]] virtual HandlerResult SaveChange();
    [[nodiscard]] virtual HandlerResult SaveInsert();
    virtual ~WindowController() = default;

    void AddComponent(WINDOWCOMPONENT& component);
    void AttachToolbar(ToolbarDispatcher& toolbar);
    void DisableCancelButtons();
    void EnableCancelButtons();
    void DetachResizer(WindowResizer& resizer);
    void RequestCompletion();  // asks for Event::EventCompleted
    void StoreFieldHistory();  // saves the records behind the history fields

private:
    // The event RunEventLoop took and hands to the HandleEvent it calls next, which need not ask
    // the runtime for it again.
    struct LoopEvent {
        rt::Event event = rt::Event::EventNone;
        int field = 0;
        bool fresh = false;  // not yet taken by HandleEvent
    };
    // The loop's event and field, once; for any other call of HandleEvent the runtime's current ones.
    std::pair<rt::Event, int> TakeLoopEvent() {
        if (!loopEvent_.fresh) return {rt::EVENT(), rt::FIELD()};
        loopEvent_.fresh = false;
        return {loopEvent_.event, loopEvent_.field};
    }

    LoopEvent loopEvent_;

    void SetCancelButtons(uint8_t disable);

    // Steps the record form actions share.
    FileAccessor& PrimaryFile() { return *PRIMARY->PRIMARYFILE; }
    Request SavedRequest() const;  // the request this completion carries out; a save's is the one it saves
    bool WritesRecord();           // whether this completion would write the primary record
    // Whether every number the window shows fits its entry's picture; the first that does not is
    // told (message 4 or 28, with the reason), so that no value is stored other than as shown.
    bool ValuesFit();
    UpdateOutcome AttemptUpdate(bool& changed);  // writes a changed record: UpdateCurrent's outcome
    // AttemptUpdate, asked again while it fails with 1 and the user answers Yes; `declined` holds
    // the answer that ended the asking (any answer but Yes, none included), and is empty otherwise.
    UpdateOutcome UpdateWithRetry(bool& changed, std::optional<rt::ButtonCode>& declined);
    // DeleteCurrent, asked again by message 36 while it fails and the user answers Yes; `declined`
    // holds the No or Cancel that ended the asking, and is empty otherwise.
    DeleteOutcome DeleteWithRetry(std::optional<rt::ButtonCode>& declined);
    void RenewFileSnapshots(bool endFirst);     // new snapshots of the further files
    void SetUpAnotherRecord(bool endSnapshot);  // after an insert: an empty record in the buffer
    HandlerResult ShowFreshRecord();            // new snapshot, redisplay, first field; consumed
    HandlerResult NextBatchRecord();            // batch mode: on to the next record; consumed
    void ReturnToFirstField();                  // redisplay and select the first field
    void SelectFirstField();
};

}  // namespace fw
