// Files: file definitions bound to a driver, and the ASCII text-file driver (one record a line).
// Every operation leaves ERRORCODE: 0 after success, else the code and its texts
// (FILEERRORCODE / FILEERRORMSG carry the system's own error number and message).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

struct FileDef;

// How one kind of file is created, opened, written and closed.
struct FileDriver {
    const char* name;
    void (*Create)(FileDef& file);
    void (*Open)(FileDef& file, int mode);
    void (*Add)(FileDef& file);
    void (*Close)(FileDef& file);
};

// The ASCII text-file driver: one record per line, trailing blanks removed, "\n" line ends, a
// line break inside a record written as a blank; records are appended with O_APPEND, so two
// writers never overwrite each other's lines, and a record that cannot be written whole is taken
// back, so no line is ever torn.
const FileDriver* ASCII();

// A file definition: its name, the driver its module's link step binds, its record buffer.
struct FileDef {
    std::string name;
    const FileDriver* driver = nullptr;
    std::size_t recordSize = 0;  // characters of the record; a longer record is cut
    std::string record;          // the record buffer that FILE_ADDf writes
    int handle = -1;             // the open file, -1 while closed
};

// Open modes: access in the low nibble, sharing in the high one.
inline constexpr int OpenRead = 0x0;
inline constexpr int OpenWrite = 0x1;
inline constexpr int OpenReadWrite = 0x2;
inline constexpr int ShareDenyNone = 0x40;

// Error codes the file operations leave in ERRORCODE.
inline constexpr int ErrFileNotFound = 2;
inline constexpr int ErrAccessDenied = 5;
inline constexpr int ErrFileNotOpen = 37;
inline constexpr int ErrNoDriver = 47;
inline constexpr int ErrFileAlreadyOpen = 52;
inline constexpr int ErrFileSystem = 90;

std::string FILE_NAME(const FileDef& file);  // the name the file is opened by
bool FileExists(const std::string& name);    // something of that name exists
// Makes each missing folder of the path `dir`, private to the user (0700, as the XDG rules ask);
// one that cannot be made shows in the create or write that follows.
void MakeFolders(const std::string& dir);
void FILE_CREATE(FileDef& file);  // creates the file when missing; never truncates
void FILE_OPEN(FileDef& file, int mode);
void FILE_ADDf(FileDef& file);  // appends the record buffer
void FILE_CLOSE(FileDef& file);
// Closes the file when open and releases what the definition holds; `flag` is not used here.
void FILE_DESTROY(FileDef& file, int flag);

// Leaves ERRORCODE for the system error `error` (errno) of a file operation; `text`, when given,
// says what failed ("" : the code's own text).
void SetSystemFileError(int error, std::string_view text = {});

}  // namespace rt
