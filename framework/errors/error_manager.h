// The one process-wide error manager: a table of numbered messages, raised by id and handled by
// level (nothing, a Yes/No question, an information message, or a fatal message that ends the
// program), with each thread's current error kept in that thread's own ErrorContext.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "framework/errors/error_context.h"
#include "framework/errors/error_log.h"
#include "framework/errors/error_records.h"
#include "framework/window/error_questions.h"
#include "runtime/messagebox.h"
#include "runtime/queue.h"
#include "runtime/threads.h"

namespace fw {

// Capacity of ExpandText's working text, the terminator included: texts keep 1999 characters.
inline constexpr std::size_t WorkingTextCapacity = 2000;

// Exit code of the process after a fatal message.
inline constexpr int FatalExitCode = static_cast<int>(SeverityFatal);

class ErrorManager : public ErrorQuestions {
public:
    std::string DEFAULTCATEGORY;
    rt::Queue<ErrorEntry>* ERRORS = nullptr;
    ERRORLOGINTERFACE* ERRORLOG = nullptr;
    HistoryQueue* HISTORY = nullptr;
    rt::Queue<ProcNameRecord>* PROCNAMES = nullptr;
    ErrorLogFile* STDERRORLOG = nullptr;
    bool SILENT = false;
    bool LOGERRORS = false;
    int32_t HISTORYTHRESHOLD = 0;
    Severity HISTORYVIEWLEVEL = SeverityNone;
    bool HISTORYRESETONVIEW = false;
    rt::LockObject* CRITSECT = nullptr;
    ErrorContext* STATUS = nullptr;  // any thread's copy; resolved for the calling thread at each use
    int16_t MSGSTYLE = 0;

    // Life cycle ---------------------------------------------------------------------------
    ErrorManager();           // creates the lock only
    virtual ~ErrorManager();  // Teardown, then destroys the lock
    ErrorManager(const ErrorManager&) = delete;
    ErrorManager& operator=(const ErrorManager&) = delete;

    // Binds the per-thread context (thread 1's copy will do) and sets the defaults.
    void Setup(ErrorContext* threadContext);
    // Once only: standard log, default category "QOX", history off, built-in entries loaded.
    void SetupDefaults();
    // Disposes of the entry table, the history, the procedure names and the standard log.
    void Teardown();

    // Virtual operations, in the order of the class's table ------------------------------
    // Appends an entry that refers to message and title where they lie: they must outlive it.
    virtual void DefineEntry(uint16_t id, std::string_view message, std::string_view title, Severity level,
                             std::string_view category);
    // Appends the whole entries of a packed block (which must outlive the table); never reads
    // beyond `size` bytes.
    virtual void LoadEntries(int32_t size, const uint8_t* block);
    virtual void AppendHistory();  // appends the record Report prepared in HISTORY's buffer
    // Shows the history in the message dialog; the button chosen.
    virtual rt::ButtonCode ShowWithHistory(std::string_view caption, std::string_view text, int32_t icon,
                                           rt::ButtonSet buttons, rt::ButtonCode defaultButton);
    // Logs, records and shows a message as the settings say; the button chosen, else the default.
    virtual rt::ButtonCode Report(std::string_view text, std::string_view caption, std::string_view icon,
                                  rt::ButtonSet buttons, rt::ButtonCode defaultButton, int32_t style);
    // The runtime's message box; `level` is for derived managers.
    virtual rt::ButtonCode ShowMessageBox(std::string_view text, std::string_view caption, std::string_view icon,
                                          Severity level, rt::ButtonSet buttons, rt::ButtonCode defaultButton,
                                          int32_t style);
    virtual void DeleteEntry(uint16_t id);  // removes the newest entry with the id
    // Attaches the log sink, loads the built-in entries (again) and creates missing queues.
    virtual void SetupWithLog(ERRORLOGINTERFACE* log);
    virtual Severity HandleNone();
    virtual Severity HandleFatal();  // reports, then ends the program
    virtual Severity HandleInform();
    virtual Severity HandleOther();
    virtual Severity HandleInternal();
    virtual Severity HandleAsk();  // SeverityNone for Yes, else SeverityDeclined
    virtual void ShowHistory();    // "Errors History" with OK and Help; the history stays

    // Entry table ----------------------------------------------------------------------------
    // Positions the table on the entry with the id, looking from `from` back to 1: 0 found, else 5.
    // Takes no lock; callers hold it.
    uint8_t ScanEntries(uint16_t id, std::size_t from);
    // Positions the table on the newest entry with the id, found through the index: 0, else 5.
    uint8_t SelectEntry(uint16_t id);
    // Copies the newest entry with the id into `entry`: 0; none: 5 and `entry` as it was.
    uint8_t FetchEntry(uint16_t id, ErrorEntry& entry);
    // Sets the newest entry's category; DefaultCategoryId sets DEFAULTCATEGORY.
    void AssignCategory(uint16_t id, std::string_view category);
    // The entry's category, DEFAULTCATEGORY when it has none or there is no entry.
    std::string CategoryOf(uint16_t id);

    // Settings, one locked read or write each ---------------------------------------------
    int32_t HistoryThreshold();
    void SetHistoryThreshold(int32_t value);
    Severity HistoryViewLevel();
    void SetHistoryViewLevel(Severity value);
    bool HistoryResetOnView();
    void SetHistoryResetOnView(bool value);
    std::string DefaultCategory();
    void SetDefaultCategory(std::string_view value);
    bool LogErrors();
    void SetLogErrors(bool value);
    bool Silent();
    void SetSilent(bool value);

    void ClearHistory();

    // Raising and asking ----------------------------------------------------------------------
    // Captures the runtime's error state, then Dispatch: SeverityNone go on, SeverityDeclined,
    // SeverityInform informed.
    Severity Raise(uint16_t id) override;
    Severity RaiseAbout(uint16_t id, std::string_view file) override;
    // Makes the entry the current error and runs the handler of its level.
    Severity Dispatch(uint16_t id);
    // Asks with the caller's buttons in the runtime's message box; the button chosen.
    rt::ButtonCode Prompt(uint16_t id, rt::ButtonSet buttons, rt::ButtonCode defaultButton) override;

    // The calling thread's context ------------------------------------------------------------
    ErrorContext* ThreadContext();  // null before Setup
    void CaptureRuntimeErrors();
    void LoadCurrentError(uint16_t id);  // the newest entry with the id; none: an empty error
    void CopyContext(ErrorContext::Group& into);
    Severity CurrentLevel();
    std::string CurrentTitle();
    int32_t CurrentErrorId();

    // Text substitution and procedure names --------------------------------------------------
    // The current error's text with its placeholders filled from the thread's context.
    std::string ExpandText();
    // Replaces every occurrence of the placeholder (in any case) by the value, never searching an
    // inserted value again; the text keeps at most capacity - 1 characters.
    static void ReplacePlaceholder(std::string& text, std::size_t capacity, std::string_view placeholder,
                                   std::string_view value);
    std::string CurrentProcedure();  // the calling thread's newest procedure, or ""
    // Entering pushes the name for the calling thread; leaving pops its current procedure.
    void TrackProcedure(std::string_view name, bool leaving);

private:
    // The index of the entry table: the newest entry's position for each id, and how many entries
    // carry the id. The table changes through the operations above, which keep it; a table that
    // is another one, or holds another number of entries, than the index was built for is indexed
    // again at the next lookup.
    struct IndexedId {
        std::size_t newest = 0;
        std::size_t entries = 0;
    };
    std::unordered_map<int32_t, IndexedId> newestEntry_;
    const void* indexedTable_ = nullptr;
    std::size_t indexedRecords_ = 0;
    void IndexEntries();
    void EntryAdded();                                     // after ERRORS->Add
    void EntryDeleted(uint16_t id, std::size_t position);  // after ERRORS->Delete of the id's newest entry

    // The steps of Report.
    void LogReport(std::string_view text);
    void RecordReport(std::string_view text);
};

}  // namespace fw
