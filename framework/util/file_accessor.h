// A file with its keys and record buffer, as the record forms use it. Its virtual record
// operations are implemented by the record sources outside this program; the position and
// re-read of the current record are its own.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/queue.h"
#include "runtime/records.h"

namespace fw {

struct FileKeyEntry {
    rt::RecordKey* KEY = nullptr;
};

// Usage numbers of EnsureUsable.
inline constexpr uint8_t UsagePosition = 2;   // taking a position or re-reading at one
inline constexpr uint8_t UsageNewRecord = 3;  // before a record is set up

class FileAccessor {
public:
    rt::RecordFile* DATAFILE = nullptr;
    uint8_t ACTIVEKEY = 0;  // entry of KEYQUEUE that is the access key; 0: the file
    rt::Queue<FileKeyEntry>* KEYQUEUE = nullptr;

    virtual uint8_t MatchesSnapshot(uint16_t& handle) = 0;  // non-zero: the buffer still equals the snapshot
    virtual uint8_t SetUpNewRecord() = 0;                   // non-zero: the buffer could not be prepared
    // Finishes the snapshot; flag 1 inside the record actions and refreshes, 0 at tear-down.
    virtual void EndSnapshot(uint16_t& handle, uint8_t flag) = 0;
    virtual uint16_t TakeSnapshot() = 0;              // the handle of a new snapshot
    virtual uint8_t EnsureUsable(uint8_t usage) = 0;  // non-zero: the file cannot be used so

    // The position of the current record; "" when the file cannot be used.
    std::string RecordPosition();
    // Reads the record at a position into the buffer: 0 read, 3 the file cannot be used, 5 the
    // runtime reported an error.
    uint8_t RereadAt(const std::string& position);

protected:
    ~FileAccessor() = default;

private:
    rt::RecordKey* ActiveKey();  // makes entry ACTIVEKEY current; null when there is none
};

}  // namespace fw
