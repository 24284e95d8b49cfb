// Fixed-length record files: records of one size addressed by record number, with keys over a
// field of the record, and the positions by which a record is read back again.
// Every operation leaves ERRORCODE: 0 after success.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace rt {

// Error codes the record operations leave (besides those of runtime/files.h).
inline constexpr int ErrRecordNotAvailable = 33;  // no record in the buffer to take a position of
inline constexpr int ErrRecordNotFound = 35;      // no live record at that number or position

struct RecordFile;

// A record file kept by a store of its own (a database table, say): it gives the positions of its
// records and reads them back, so that the position operations below work on it unchanged.
class RecordDriver {
public:
    virtual std::string Position(const RecordFile& file) = 0;               // "" with an error code: none
    virtual void Reget(RecordFile& file, const std::string& position) = 0;  // leaves ERRORCODE
protected:
    ~RecordDriver() = default;
};

struct RecordFile {
    std::string name;
    std::size_t recordSize = 0;      // bytes of a record; the buffer is cut or blank-padded to it
    std::string record;              // the record buffer
    uint32_t number = 0;             // record number of the record in the buffer; 0: none
    int handle = -1;                 // the open file, -1 while closed
    RecordDriver* driver = nullptr;  // set: the driver keeps the records, and the positions are its
};

// A key over the bytes [offset, offset + length) of its file's records.
struct RecordKey {
    RecordFile* file = nullptr;
    std::size_t offset = 0;
    std::size_t length = 0;
};

void RECORD_CREATE(RecordFile& file);  // creates the file when missing; never truncates
void RECORD_OPEN(RecordFile& file);    // for reading and writing
void RECORD_CLOSE(RecordFile& file);
void RECORD_ADD(RecordFile& file);                   // appends the buffer as a new record, which becomes current
void RECORD_GET(RecordFile& file, uint32_t number);  // reads record `number` into the buffer
void RECORD_PUT(RecordFile& file);                   // writes the buffer back over the current record
void RECORD_DELETE(RecordFile& file);                // deletes the current record; the buffer keeps its bytes
uint32_t RECORD_COUNT(const RecordFile& file);       // record numbers in use, deleted ones included

// The position of the record in the buffer, "" (with an error code) when there is none.
std::string FILE_POSITIONf(const RecordFile& file);
// The same through a key: the position also holds the record's key value.
std::string FILE_POSITIONk(const RecordKey& key);
// Reads the record at a position back into the buffer. A position that is empty, cut short,
// taken of another file or key, or names a record deleted meanwhile leaves ErrRecordNotFound
// and the buffer as it was.
void FILE_REGETf(RecordFile& file, const std::string& position);
// As FILE_REGETf; the record must still carry the key value of the position.
void FILE_REGETk(const RecordKey& key, const std::string& position);

}  // namespace rt
