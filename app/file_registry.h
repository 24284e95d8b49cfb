// The file-access module's per-thread registry of file and relation managers. Nothing in this
// program adds to it; it is created and destroyed with each thread.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/queue.h"

namespace app {

struct FileMapping {
    int32_t FILELABEL = 0;
    void* FILEMANAGER = nullptr;
};
struct RelationMapping {
    int32_t FILELABEL = 0;
    void* RELATIONMANAGER = nullptr;
};
struct StatusEntry {
    int32_t THREAD = 0;
    const std::string* PROC = nullptr;
    int32_t ID = 0;
    uint8_t USTAT = 0;
    uint16_t HOLD = 0;
    uint16_t SCOPELEVEL = 0;
    uint16_t NESTEDOPEN = 0;
};

class FileRegistry {
public:
    void* ERRS = nullptr;
    rt::OwnedQueue<FileMapping> FILEMAPPING;
    rt::OwnedQueue<RelationMapping> RELATIONMAPPING;
    rt::OwnedQueue<StatusEntry> STATUSQ;

    FileRegistry();
    ~FileRegistry();
    FileRegistry(const FileRegistry&) = delete;
    FileRegistry& operator=(const FileRegistry&) = delete;
};

}  // namespace app
