// The settings accessors: each holds the lock for one read or one write.
#include "framework/errors/error_manager.h"
#include "framework/util/locks.h"

namespace fw {
namespace {

// Gives every setting the same guarded access: the accessors below pass CRITSECT and a field to
// one of two templates. The lock covers a single call, so code that needs several settings to
// agree must hold CRITSECT around all its reads.
template <class T>
T LockedRead(rt::LockObject* lock, const T& field) {
    LockScope scope(lock);
    // The result is a copy made before the scope releases the lock, so the caller never holds a
    // reference to the shared field.
    return field;
}

// T and V are separate types so that SetDefaultCategory can assign a string_view to a field of
// another type.
template <class T, class V>
void LockedWrite(rt::LockObject* lock, T& field, const V& value) {
    LockScope scope(lock);
    field = value;
}

}  // namespace

int32_t ErrorManager::HistoryThreshold() { return LockedRead(CRITSECT, HISTORYTHRESHOLD); }
void ErrorManager::SetHistoryThreshold(int32_t value) { LockedWrite(CRITSECT, HISTORYTHRESHOLD, value); }
Severity ErrorManager::HistoryViewLevel() { return LockedRead(CRITSECT, HISTORYVIEWLEVEL); }
void ErrorManager::SetHistoryViewLevel(Severity value) { LockedWrite(CRITSECT, HISTORYVIEWLEVEL, value); }
bool ErrorManager::HistoryResetOnView() { return LockedRead(CRITSECT, HISTORYRESETONVIEW); }
void ErrorManager::SetHistoryResetOnView(bool value) { LockedWrite(CRITSECT, HISTORYRESETONVIEW, value); }
std::string ErrorManager::DefaultCategory() { return LockedRead(CRITSECT, DEFAULTCATEGORY); }
void ErrorManager::SetDefaultCategory(std::string_view value) { LockedWrite(CRITSECT, DEFAULTCATEGORY, value); }
bool ErrorManager::LogErrors() { return LockedRead(CRITSECT, LOGERRORS); }
void ErrorManager::SetLogErrors(bool value) { LockedWrite(CRITSECT, LOGERRORS, value); }
bool ErrorManager::Silent() { return LockedRead(CRITSECT, SILENT); }
void ErrorManager::SetSilent(bool value) { LockedWrite(CRITSECT, SILENT, value); }

}  // namespace fw
