// Operations on the calling thread's ErrorContext. Each thread touches only its own copy, so
// none of them locks (FetchEntry locks while it reads the shared table).
#include "framework/errors/error_manager.h"
#include "runtime/errorstate.h"

namespace fw {

// Keeps the calling thread's current error in the context that ThreadContext finds through STATUS.
// Raising an error fills it in two steps: CaptureRuntimeErrors saves the runtime's error state,
// then LoadCurrentError copies in the table entry. The level handlers and ExpandText read it back
// from here. Without a context, nothing is written and the current level reads as SeverityNone.
ErrorContext* ErrorManager::ThreadContext() { return static_cast<ErrorContext*>(rt::THR_GetInstance(STATUS, nullptr)); }

void ErrorManager::CaptureRuntimeErrors() {
    ErrorContext* context = ThreadContext();
    if (!context) return;
    ErrorContext::Group& v = context->V;
    v.SAVEERRORCODE = rt::ERRORCODE();
    v.SAVEERROR = TrimRight(rt::StackErrstr());
    v.SAVEFILEERRORCODE = TrimRight(rt::FILEERRORCODE());
    v.SAVEFILEERROR = TrimRight(rt::FILEERRORMSG());
}

void ErrorManager::LoadCurrentError(uint16_t id) {
    ErrorContext* context = ThreadContext();
    if (!context) return;
    ErrorBuffer& current = context->V.ERRORBUFFER;
    // Taken before current.ID is overwritten below; ExpandText looks up the %Previous message by
    // it.
    context->V.PREVERRORID = current.ID;
    ErrorEntry entry;
    // An unknown id leaves `entry` at its defaults, so the current ID becomes 0 and the level
    // SeverityNone, for which Dispatch shows nothing.
    FetchEntry(id, entry);
    current.ID = entry.ID;
    current.MESSAGE.assign(entry.MESSAGE);
    current.TITLE.assign(entry.TITLE);
    current.FATALITY = entry.FATALITY;
    current.CATEGORY = entry.CATEGORY;
}

void ErrorManager::CopyContext(ErrorContext::Group& into) {
    if (ErrorContext* context = ThreadContext()) into = context->V;
}

Severity ErrorManager::CurrentLevel() {
    ErrorContext* context = ThreadContext();
    return context ? context->V.ERRORBUFFER.FATALITY : Severity::SeverityNone;
}

std::string ErrorManager::CurrentTitle() {
    ErrorContext* context = ThreadContext();
    return context ? context->V.ERRORBUFFER.TITLE : std::string();
}

int32_t ErrorManager::CurrentErrorId() {
    ErrorContext* context = ThreadContext();
    return context ? context->V.ERRORBUFFER.ID : 0;
}

}  // namespace fw
