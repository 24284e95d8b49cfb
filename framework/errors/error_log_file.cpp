/*
 * Appends lines to one text file whose definition is shared program-wide, while each ErrorLogFile
 * keeps its own count of opens. Unforced, the first OpenLog opens the file, creating it if absent,
 * and the last CloseLog closes it. AppendLine needs an open still outstanding and answers 5
 * otherwise.
 */
#include <filesystem>
#include <string>

#include "framework/errors/error_log.h"
#include "framework/util/locks.h"
#include "runtime/errorstate.h"
#include "runtime/text_cut.h"

namespace fw {

rt::FileDef& ErrorLogDefinition() {
    static rt::FileDef definition{"QOXError.Log", nullptr, 1024, std::string(), -1};
    return definition;
}

void SetErrorLogFile(const std::string& path) { ErrorLogDefinition().name = path; }

ErrorLogFile::~ErrorLogFile() { CloseLog(true); }

uint8_t ErrorLogFile::OpenLog(bool force) {
    LockScope lock(CRITSECT);
    rt::FileDef& file = ErrorLogDefinition();
    if (USAGE == 0 || force) {
        if (!rt::FileExists(rt::FILE_NAME(file))) {
            rt::MakeFolders(std::filesystem::path(rt::FILE_NAME(file)).parent_path());
            rt::FILE_CREATE(file);
            if (rt::ERRORCODE() != 0) return 5;
        }
        rt::FILE_OPEN(file, rt::OpenReadWrite | rt::ShareDenyNone);
        if (rt::ERRORCODE() != 0) return 5;
    }
    // Counted only after success: a failed open returns above, so it needs no matching close.
    ++USAGE;
    return 0;
}

uint8_t ErrorLogFile::CloseLog(bool force) {
    LockScope lock(CRITSECT);
    // A close with nothing open (after an open that failed) leaves the count at 0, so that the
    // next OpenLog opens the file anew instead of only counting.
    if (USAGE <= 0 && !force) return 0;
    if (USAGE == 1 || force) {
        rt::FILE_CLOSE(ErrorLogDefinition());
        if (rt::ERRORCODE() != 0) return 5;
        // A forced close drops nested opens together: a count of 3, or of 0, becomes 1 here and 0
        // below.
        USAGE = 1;
    }
    --USAGE;
    return 0;
}

uint8_t ErrorLogFile::AppendLine(std::string_view line) {
    LockScope lock(CRITSECT);
    if (USAGE <= 0) return 5;
    rt::FileDef& file = ErrorLogDefinition();
    // Cuts an overlong line to the record size without splitting a UTF-8 character.
    file.record.assign(line.substr(0, rt::CharacterBoundary(line, file.recordSize)));
    rt::FILE_ADDf(file);
    return rt::ERRORCODE() == 0 ? 0 : 5;
}

}  // namespace fw
