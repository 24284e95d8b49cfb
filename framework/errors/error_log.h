// The error manager's log sink, and the one the system has: a text file, "QOXError.Log" unless
// the program names another.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/files.h"
#include "runtime/threads.h"

namespace fw {

// A log sink; each operation answers 0 for success, 5 for failure.
class ERRORLOGINTERFACE {
public:
    virtual uint8_t CloseLog(bool force) = 0;
    virtual uint8_t OpenLog(bool force) = 0;
    virtual uint8_t AppendLine(std::string_view line) = 0;

protected:
    ~ERRORLOGINTERFACE() = default;
};

// The program-wide error-log file definition: "QOXError.Log" in the current directory, one
// 1024-character record a line. The error module's link step binds it to the ASCII driver.
rt::FileDef& ErrorLogDefinition();
// Names the file the log is written to from now on; a program whose log belongs in a folder of
// its own names it before its first report (its folder is made when the file is first created).
void SetErrorLogFile(const std::string& path);

// Appends lines to the error-log file; a usage count lets nested users share one opening.
class ErrorLogFile : public ERRORLOGINTERFACE {
public:
    rt::LockObject* CRITSECT = nullptr;  // no lock is created for it: the manager's lock guards it
    int32_t USAGE = 0;                   // outstanding opens

    ErrorLogFile() = default;
    virtual ~ErrorLogFile();  // closes the file, however often it was opened

    uint8_t CloseLog(bool force) override;
    uint8_t OpenLog(bool force) override;
    uint8_t AppendLine(std::string_view line) override;
};

}  // namespace fw
