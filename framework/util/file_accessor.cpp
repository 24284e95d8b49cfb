/*
 * Finds and re-reads the current record through the active key, or through the data file itself
 * when ACTIVEKEY is 0. EnsureUsable runs first in both operations, before a key or the file is
 * touched.
 */
#include "framework/util/file_accessor.h"

#include "runtime/errorstate.h"

namespace fw {

rt::RecordKey* FileAccessor::ActiveKey() {
    if (KEYQUEUE == nullptr) {
        rt::SetErrorCode(rt::ErrNoRecord);
        return nullptr;
    }
    KEYQUEUE->Get(ACTIVEKEY);
    if (rt::ERRORCODE() != 0) return nullptr;
    if (KEYQUEUE->buffer.KEY == nullptr) rt::SetErrorCode(rt::ErrNoRecord);
    return KEYQUEUE->buffer.KEY;
}

std::string FileAccessor::RecordPosition() {
    if (EnsureUsable(UsagePosition) != 0) return "";
    if (ACTIVEKEY != 0) {
        rt::RecordKey* key = ActiveKey();
        return key != nullptr ? rt::FILE_POSITIONk(*key) : "";
    }
    return DATAFILE != nullptr ? rt::FILE_POSITIONf(*DATAFILE) : "";
}

uint8_t FileAccessor::RereadAt(const std::string& position) {
    if (EnsureUsable(UsagePosition) != 0 || (ACTIVEKEY == 0 && DATAFILE == nullptr)) return 3;
    if (ACTIVEKEY != 0) {
        // A null key needs no branch of its own: ActiveKey has left an error code, which the check
        // below turns into 5.
        if (rt::RecordKey* key = ActiveKey()) rt::FILE_REGETk(*key, position);
    } else {
        rt::FILE_REGETf(*DATAFILE, position);
    }
    return rt::ERRORCODE() != 0 ? 5 : 0;
}

}  // namespace fw
