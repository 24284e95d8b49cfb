// The manager's life cycle: construction, set-up, tear-down, destruction.
#include "framework/errors/builtin_messages.h"
#include "framework/errors/error_manager.h"
#include "framework/util/locks.h"

namespace fw {

// Creates the lock first, since set-up, settings and tear-down all take it, and destroys it last.
// Setup stores the context and fills in the defaults, and SetupWithLog then creates the queues and
// loads the built-in messages. These calls nest while holding CRITSECT, so the same thread must be
// able to enter it again.
ErrorManager::ErrorManager() { CRITSECT = rt::NewCriticalSection(); }

ErrorManager::~ErrorManager() {
    Teardown();
    CRITSECT->Destroy();
    CRITSECT = nullptr;
}

void ErrorManager::Setup(ErrorContext* threadContext) {
    LockScope lock(CRITSECT);
    STATUS = threadContext;
    SetupDefaults();
}

void ErrorManager::SetupDefaults() {
    LockScope lock(CRITSECT);
    // A non-null STDERRORLOG marks set-up as done: a second call keeps the settings and entries.
    // Teardown nulls it, so set-up can run again.
    if (STDERRORLOG) return;
    STDERRORLOG = new ErrorLogFile();
    AssignCategory(DefaultCategoryId, "QOX");
    rt::DISPOSEqueue(ERRORS);
    rt::DISPOSEqueue(PROCNAMES);
    rt::DISPOSEqueue(HISTORY);
    SetHistoryThreshold(0);
    SetHistoryViewLevel(Severity::SeverityFatal);
    SetHistoryResetOnView(false);
    SetupWithLog(STDERRORLOG);
}

void ErrorManager::SetupWithLog(ERRORLOGINTERFACE* log) {
    LockScope lock(CRITSECT);
    ERRORLOG = log;
    if (!ERRORS) ERRORS = rt::NEWqueue<ErrorEntry>();
    std::span<const uint8_t> block = BuiltinMessageBlock();
    // The entries point into this block instead of copying its texts, so it must outlive ERRORS.
    LoadEntries(static_cast<int32_t>(block.size()), block.data());
    if (!PROCNAMES) PROCNAMES = rt::NEWqueue<ProcNameRecord>();
    if (!HISTORY) HISTORY = rt::NEWqueue<HistoryRecord, std::deque<HistoryRecord>>();
}

void ErrorManager::Teardown() {
    LockScope lock(CRITSECT);
    rt::DISPOSEqueue(ERRORS);
    rt::DISPOSEqueue(HISTORY);
    rt::DISPOSEqueue(PROCNAMES);
    // A sink that was the standard log must not be left behind as a dangling ERRORLOG.
    if (ERRORLOG == STDERRORLOG) ERRORLOG = nullptr;
    delete STDERRORLOG;
    STDERRORLOG = nullptr;
}

}  // namespace fw
