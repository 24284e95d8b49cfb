// The settings accessors: each holds the lock for one read or one write.
#include "framework/errors/error_manager.h"
#include "framework/util/locks.h"

namespace fw {
namespace {

// The field is named by member so that the lock it needs is taken here, around the access.
template <class T>
T LockedRead(ErrorManager& manager, T ErrorManager::*field) {
    LockScope scope(manager.CRITSECT);
    return manager.*field;
}

template <class T, class V>
void LockedWrite(ErrorManager& manager, T ErrorManager::*field, const V& value) {
    LockScope scope(manager.CRITSECT);
    manager.*field = value;
}

}  // namespace

int32_t ErrorManager::HistoryThreshold() { return LockedRead(*this, &ErrorManager::HISTORYTHRESHOLD); }
void ErrorManager::SetHistoryThreshold(int32_t value) { LockedWrite(*this, &ErrorManager::HISTORYTHRESHOLD, value); }
Severity ErrorManager::HistoryViewLevel() { return LockedRead(*this, &ErrorManager::HISTORYVIEWLEVEL); }
void ErrorManager::SetHistoryViewLevel(Severity value) { LockedWrite(*this, &ErrorManager::HISTORYVIEWLEVEL, value); }
bool ErrorManager::HistoryResetOnView() { return LockedRead(*this, &ErrorManager::HISTORYRESETONVIEW); }
void ErrorManager::SetHistoryResetOnView(bool value) { LockedWrite(*this, &ErrorManager::HISTORYRESETONVIEW, value); }
std::string ErrorManager::DefaultCategory() { return LockedRead(*this, &ErrorManager::DEFAULTCATEGORY); }
void ErrorManager::SetDefaultCategory(std::string_view value) {
    LockedWrite(*this, &ErrorManager::DEFAULTCATEGORY, value);
}
bool ErrorManager::LogErrors() { return LockedRead(*this, &ErrorManager::LOGERRORS); }
void ErrorManager::SetLogErrors(bool value) { LockedWrite(*this, &ErrorManager::LOGERRORS, value); }
bool ErrorManager::Silent() { return LockedRead(*this, &ErrorManager::SILENT); }
void ErrorManager::SetSilent(bool value) { LockedWrite(*this, &ErrorManager::SILENT, value); }

}  // namespace fw
