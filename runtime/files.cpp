/*
 * Hands each file operation to the driver bound to the definition and turns system errors into the
 * runtime's codes. Drive calls the driver through a member pointer, so create, open, add and close
 * share one check for a missing driver. The driver sets ERRORCODE itself; here it is set only for
 * a missing driver, a system error or a destroy.
 */
#include "runtime/files.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstring>
#include <string>

#include "runtime/errorstate.h"

namespace rt {

void SetSystemFileError(int error, std::string_view text) {
    int code = ErrFileSystem;
    if (error == ENOENT || error == ENOTDIR) code = ErrFileNotFound;
    if (error == EACCES || error == EPERM || error == EROFS) code = ErrAccessDenied;
    SetFileError(code, std::to_string(error), std::strerror(error), text);
}

std::string FILE_NAME(const FileDef& file) { return file.name; }

bool FileExists(const std::string& name) {
    struct stat info {};
    return !name.empty() && ::stat(name.c_str(), &info) == 0;
}

void MakeFolders(const std::string& dir) {
    // The search starts at 1 so that a leading slash gives no empty prefix: "/a/b" makes "/a",
    // then the whole path.
    for (std::size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        ::mkdir(dir.substr(0, slash).c_str(), 0700);
        if (slash == std::string::npos) return;
    }
}

// Runs the driver's operation, or leaves ErrNoDriver for a definition its link step never bound.
template <class Operation, class... Args>
static void Drive(FileDef& file, Operation FileDriver::*operation, Args... args) {
    if (!file.driver) {
        SetErrorCode(ErrNoDriver);
        return;
    }
    (file.driver->*operation)(file, args...);
}

void FILE_CREATE(FileDef& file) { Drive(file, &FileDriver::Create); }
void FILE_OPEN(FileDef& file, int mode) { Drive(file, &FileDriver::Open, mode); }
void FILE_ADDf(FileDef& file) { Drive(file, &FileDriver::Add); }
void FILE_CLOSE(FileDef& file) { Drive(file, &FileDriver::Close); }

void FILE_DESTROY(FileDef& file, int) {
    if (file.handle >= 0) FILE_CLOSE(file);
    file.record.clear();
    file.record.shrink_to_fit();
    SetErrorCode(0);
}

}  // namespace rt
