// The settings accessors: each holds the lock for one read or one write.
#include "framework/errors/error_manager.h"
#include "framework/util/locks.h"

namespace fw {

int32_t ErrorManager::HistoryThreshold() {
    LockScope lock(CRITSECT);
    return HISTORYTHRESHOLD;
}
void ErrorManager::SetHistoryThreshold(int32_t value) {
    LockScope lock(CRITSECT);
    HISTORYTHRESHOLD = value;
}
Severity ErrorManager::HistoryViewLevel() {
    LockScope lock(CRITSECT);
    return HISTORYVIEWLEVEL;
}
void ErrorManager::SetHistoryViewLevel(Severity value) {
    LockScope lock(CRITSECT);
    HISTORYVIEWLEVEL = value;
}
bool ErrorManager::HistoryResetOnView() {
    LockScope lock(CRITSECT);
    return HISTORYRESETONVIEW;
}
void ErrorManager::SetHistoryResetOnView(bool value) {
    LockScope lock(CRITSECT);
    HISTORYRESETONVIEW = value;
}
std::string ErrorManager::DefaultCategory() {
    LockScope lock(CRITSECT);
    return DEFAULTCATEGORY;
}
void ErrorManager::SetDefaultCategory(std::string_view value) {
    LockScope lock(CRITSECT);
    DEFAULTCATEGORY = value;
}
bool ErrorManager::LogErrors() {
    LockScope lock(CRITSECT);
    return LOGERRORS;
}
void ErrorManager::SetLogErrors(bool value) {
    LockScope lock(CRITSECT);
    LOGERRORS = value;
}
bool ErrorManager::Silent() {
    LockScope lock(CRITSECT);
    return SILENT;
}
void ErrorManager::SetSilent(bool value) {
    LockScope lock(CRITSECT);
    SILENT = value;
}

}  // namespace fw
