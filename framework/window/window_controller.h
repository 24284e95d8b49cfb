// The controller of one procedure window: its data, its life cycle and the table of virtual
// operations a window's own class overrides.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "framework/window/error_questions.h"
#include "framework/window/record_interfaces.h"
#include "framework/window/window_attachments.h"
#include "framework/window/window_codes.h"
#include "framework/window/window_component.h"
#include "runtime/queue.h"
#include "runtime/values.h"
#include "runtime/window.h"

namespace fw {

class ToolbarDispatcher;

struct ComponentEntry {
    int32_t TYPE = ComponentStandard;
    WINDOWCOMPONENT* WC = nullptr;
};

struct ButtonEntry {
    int32_t CONTROL = 0;
    uint8_t ACTION = 0;  // the response the control gives
};

// A field that can be recalled: its record, a saved copy of that record, and where it is.
struct FieldHistoryEntry {
    rt::RecordRef LIVERECORD;
    rt::RecordRef SAVEDRECORD;
    int32_t FIELDCONTROL = 0;  // the lookup key
    int32_t FIELDNO = 0;       // position of the field in both records
};

// A further file saved together with the primary record.
struct UpdateFileEntry {
    FileAccessor* UPDATEFILE = nullptr;
    uint16_t UPDATESAVED = 0;
};

inline constexpr std::size_t PositionCapacity = 1024;  // LASTINSERTEDPOSITION is a STRING(1024)

class WindowController {
public:
    uint8_t AUTOREFRESH = 0;
    uint8_t AUTOTOOLBAR = 0;
    rt::Queue<ButtonEntry>* BUTTONS = nullptr;
    rt::Queue<ComponentEntry>* CL = nullptr;
    uint8_t CANCELACTION = 0;
    uint8_t CHANGEACTION = 0;
    uint8_t DEAD = 0;
    uint8_t DELETEACTION = 0;
    uint8_t BATCHPROCESSING = 0;
    ErrorQuestions* ERRORS = nullptr;
    rt::Queue<UpdateFileEntry>* FILES = nullptr;
    uint8_t FILESOPENED = 0;
    int32_t FIRSTFIELD = 0;
    uint8_t FORCEDRESET = 0;
    rt::Queue<FieldHistoryEntry>* HISTORY = nullptr;
    int32_t HISTORYKEY = 0;
    uint8_t INITED = 0;
    uint8_t INSERTACTION = 0;
    std::string LASTINSERTEDPOSITION;  // blank: no record inserted while the form stayed open
    int32_t OKCONTROL = 0;
    int32_t SAVECONTROL = 0;
    uint8_t DISABLECANCELBUTTON = 0;
    uint8_t OPENED = 0;
    uint8_t ORIGINALREQUEST = 0;
    uint8_t RECORDSAVED = 0;
    uint8_t BEFORESAVEREQUEST = 0;
    RelationAccessor* PRIMARY = nullptr;
    uint8_t REQUEST = 0;
    uint8_t RESETONGAINFOCUS = 0;
    WindowResizer* RESIZE = nullptr;
    uint8_t RESPONSE = 0;
    uint16_t SAVED = 0;
    FormNavigator* FORMVCR = nullptr;
    ToolbarDispatcher* TOOLBAR = nullptr;
    Translator* TRANSLATOR = nullptr;
    int32_t* VCRREQUEST = nullptr;
    rt::Window* MYWINDOW = nullptr;
    rt::Window* OWNERWINDOW = nullptr;

    virtual void RunEventLoop();
    virtual uint8_t Setup();                     // 0: usable; otherwise the loop does not run
    virtual uint8_t Teardown();                  // 0 released, ResultConsumed: nothing to release
    virtual void AfterOpen();
    virtual void OpenWindow(rt::Window* window, rt::Window* owner);
    virtual void PrimeNewRecord();               // fills in the defaults of a new record
    virtual uint8_t PrepareUpdate();
    virtual void Refresh(uint8_t force);
    virtual void RecallField(int32_t control);
    virtual uint8_t Execute();                   // Setup, loop, Teardown; the response
    virtual uint8_t ExecuteFor();
    virtual void RegisterAlerts();
    virtual void Respond(uint8_t response);      // sets RESPONSE and asks the window to close
    virtual uint8_t OnAccepted();
    virtual uint8_t OnCompleted();
    virtual uint8_t OnCloseRequest();
    virtual uint8_t HandleEvent();               // dispatches the current event
    virtual uint8_t OnFieldEvent();
    virtual uint8_t OnNewSelection();
    virtual uint8_t OnNotify(int32_t code, int32_t thread, int32_t parameter);
    virtual uint8_t OnRejected();
    virtual uint8_t OnSelected();
    virtual uint8_t OnWindowEvent();
    virtual void PullFromScreen();
    virtual void ApplyButtonState(int32_t control, uint8_t disable);
    virtual uint8_t DoInsert();
    virtual uint8_t DoChange();
    virtual uint8_t DoDelete();
    virtual uint8_t SaveChange();
    virtual uint8_t SaveInsert();
    virtual ~WindowController() = default;

    void AddComponent(WINDOWCOMPONENT& component);
    void AttachToolbar(ToolbarDispatcher& toolbar);
    void DisableCancelButtons();
    void EnableCancelButtons();
    void DetachResizer(WindowResizer& resizer);
    void RequestCompletion();   // asks for EventCompleted
    void StoreFieldHistory();   // saves the records behind the history fields

private:
    void SetCancelButtons(uint8_t disable);

    // Steps the record form actions share.
    FileAccessor& PrimaryFile() { return *PRIMARY->PRIMARYFILE; }
    uint8_t AttemptUpdate(bool& changed);        // writes a changed record: UpdateCurrent's outcome
    // AttemptUpdate, asked again while it fails with 1 and the user answers Yes; `declined` holds
    // the answer that ended the asking (any answer but Yes, 0 included), and is empty otherwise.
    uint8_t UpdateWithRetry(bool& changed, std::optional<int32_t>& declined);
    void RenewFileSnapshots(bool endFirst);      // new snapshots of the further files
    void SetUpAnotherRecord(bool endSnapshot);   // after an insert: an empty record in the buffer
    uint8_t ShowFreshRecord();                   // new snapshot, redisplay, first field; consumed
    uint8_t NextBatchRecord();                   // batch mode: on to the next record; consumed
    void ReturnToFirstField();                   // redisplay and select the first field
    void SelectFirstField();
};

}  // namespace fw
