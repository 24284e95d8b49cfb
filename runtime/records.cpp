/*
 * Keeps fixed-length records in a file, read and written with pread and pwrite at offsets worked
 * out from the record number. The buffer and the current number in RecordFile are the state the
 * operations share: add and get set the number, put and delete act on it. Positions are text that
 * ties a record number to a hash of the file and key; the reget functions check that text before
 * they change the buffer. For a file with a driver, FILE_POSITIONf and FILE_REGETf hand over to
 * the driver instead.
 */
#include "runtime/records.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "runtime/errorstate.h"
#include "runtime/files.h"

namespace rt {
namespace {

// On disk each record is one status byte followed by its bytes.
constexpr char Live = 'A';
constexpr char Deleted = 'D';
constexpr char FileTag = 'F';
constexpr char KeyTag = 'K';

std::size_t SlotSize(const RecordFile& file) { return file.recordSize + 1; }
// Numbers start at 1: with a record size of 9 a slot takes 10 bytes, so record 3 starts at offset
// 20. The number must not be 0 here, since the unsigned subtraction would wrap.
off_t SlotOffset(const RecordFile& file, uint32_t number) {
    return static_cast<off_t>(number - 1) * static_cast<off_t>(SlotSize(file));
}

bool IsOpen(const RecordFile& file) {
    if (file.handle >= 0) return true;
    SetErrorCode(ErrFileNotOpen);
    return false;
}

// The buffer at the file's record size, blank-padded or cut.
std::string Fitted(const RecordFile& file) {
    std::string bytes = file.record;
    bytes.resize(file.recordSize, ' ');
    return bytes;
}

bool WriteSlot(RecordFile& file, uint32_t number, char status) {
    std::string slot(1, status);
    slot += Fitted(file);
    if (::pwrite(file.handle, slot.data(), slot.size(), SlotOffset(file, number)) !=
        static_cast<ssize_t>(slot.size())) {
        // A short write sets no errno, so EIO is reported when errno is 0.
        SetSystemFileError(errno != 0 ? errno : EIO);
        return false;
    }
    return true;
}

// Reads the live record `number` into `bytes`; false (ErrRecordNotFound) when there is none.
bool ReadLive(const RecordFile& file, uint32_t number, std::string& bytes) {
    // Number 0 also means that no record is current, so a put or delete without one ends here.
    if (number < 1 || number > RECORD_COUNT(file)) {
        SetErrorCode(ErrRecordNotFound);
        return false;
    }
    std::string slot(SlotSize(file), '\0');
    if (::pread(file.handle, slot.data(), slot.size(), SlotOffset(file, number)) != static_cast<ssize_t>(slot.size()) ||
        slot[0] != Live) {
        SetErrorCode(ErrRecordNotFound);
        return false;
    }
    bytes = slot.substr(1);
    return true;
}

// Tells positions of one file (and key) from those of any other.
uint32_t Identity(const RecordFile& file, std::size_t offset, std::size_t length) {
    uint32_t hash = 2166136261u;
    auto mix = [&hash](const std::string& text) {
        for (const unsigned char c : text) hash = (hash ^ c) * 16777619u;
    };
    mix(file.name);
    // The colons keep the numbers apart: offset 1 with length 23 gives 1:23, offset 12 with length
    // 3 gives 12:3.
    mix(":" + std::to_string(file.recordSize) + ":" + std::to_string(offset) + ":" + std::to_string(length));
    return hash;
}

std::string Hex(uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

std::string HexBytes(const std::string& bytes) {
    std::string text;
    // Unsigned, so that byte 0xE9 gives E9; a negative char would be widened to FFFFFFE9 and cut
    // to FF.
    for (const unsigned char c : bytes) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", c);
        text += pair;
    }
    return text;
}

bool ValidKey(const RecordKey& key) {
    if (key.file == nullptr || key.offset + key.length > key.file->recordSize) {
        SetErrorCode(ErrRecordNotFound);
        return false;
    }
    return true;
}

std::string KeyValue(const RecordKey& key, const std::string& record) { return record.substr(key.offset, key.length); }

// The result has 17 characters: the tag, eight digits of identity and eight of number. Tag F,
// identity 0x1A2B and record 26 give F00001A2B0000001A.
std::string Position(char tag, uint32_t identity, uint32_t number) {
    return std::string(1, tag) + Hex(identity) + Hex(number);
}

// The record number a position names, 0 when the position is not one of `tag` and `identity`.
uint32_t NumberAt(const std::string& position, char tag, uint32_t identity) {
    // The first nine characters are the tag and identity, which must match exactly. Longer text is
    // accepted, because a key position carries the key bytes from character 17 on.
    const std::string head = Position(tag, identity, 0).substr(0, 9);
    if (position.size() < 17 || position.compare(0, 9, head) != 0) return 0;
    uint32_t number = 0;
    for (std::size_t i = 9; i < 17; ++i) {
        const char c = position[i];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return 0;
        number = number * 16 + static_cast<uint32_t>(digit);
    }
    return number;
}

}  // namespace

void RECORD_CREATE(RecordFile& file) {
    const int handle = ::open(file.name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (handle < 0) {
        SetSystemFileError(errno);
        return;
    }
    ::close(handle);
    SetErrorCode(0);
}

void RECORD_OPEN(RecordFile& file) {
    if (file.handle >= 0) {
        SetErrorCode(ErrFileAlreadyOpen);
        return;
    }
    file.handle = ::open(file.name.c_str(), O_RDWR | O_CLOEXEC);
    if (file.handle < 0) {
        SetSystemFileError(errno);
        return;
    }
    file.number = 0;
    SetErrorCode(0);
}

void RECORD_CLOSE(RecordFile& file) {
    if (!IsOpen(file)) return;
    ::close(file.handle);
    file.handle = -1;
    file.number = 0;
    SetErrorCode(0);
}

uint32_t RECORD_COUNT(const RecordFile& file) {
    struct stat info {};
    if (file.handle < 0 || ::fstat(file.handle, &info) != 0) return 0;
    // The division drops an incomplete slot at the end: 25 bytes in slots of 10 count as 2
    // records, and the next add writes from offset 20.
    return static_cast<uint32_t>(static_cast<std::size_t>(info.st_size) / SlotSize(file));
}

void RECORD_ADD(RecordFile& file) {
    if (!IsOpen(file)) return;
    // Deleted slots are counted too, so a new record goes after them and does not take over their
    // numbers.
    const uint32_t number = RECORD_COUNT(file) + 1;
    if (!WriteSlot(file, number, Live)) return;
    file.number = number;
    SetErrorCode(0);
}

void RECORD_GET(RecordFile& file, uint32_t number) {
    if (!IsOpen(file)) return;
    std::string bytes;
    if (!ReadLive(file, number, bytes)) return;
    file.record = bytes;
    file.number = number;
    SetErrorCode(0);
}

void RECORD_PUT(RecordFile& file) {
    if (!IsOpen(file)) return;
    std::string bytes;
    // Only checks that the current record is still live; reading into a local string leaves the
    // new contents in the buffer alone.
    if (!ReadLive(file, file.number, bytes)) return;
    if (WriteSlot(file, file.number, Live)) SetErrorCode(0);
}

void RECORD_DELETE(RecordFile& file) {
    if (!IsOpen(file)) return;
    std::string bytes;
    if (!ReadLive(file, file.number, bytes)) return;
    // WriteSlot takes its bytes from file.record, so the stored bytes are swapped in for the call
    // and the caller's buffer is put back even when the write fails.
    const std::string kept = file.record;
    file.record = bytes;  // a deleted slot keeps the record's own bytes
    const bool written = WriteSlot(file, file.number, Deleted);
    file.record = kept;
    if (!written) return;
    file.number = 0;
    SetErrorCode(0);
}

std::string FILE_POSITIONf(const RecordFile& file) {
    if (file.driver != nullptr) return file.driver->Position(file);
    if (!IsOpen(file)) return "";
    if (file.number == 0) {
        SetErrorCode(ErrRecordNotAvailable);
        return "";
    }
    SetErrorCode(0);
    return Position(FileTag, Identity(file, 0, 0), file.number);
}

std::string FILE_POSITIONk(const RecordKey& key) {
    if (!ValidKey(key) || !IsOpen(*key.file)) return "";
    const RecordFile& file = *key.file;
    if (file.number == 0) {
        SetErrorCode(ErrRecordNotAvailable);
        return "";
    }
    SetErrorCode(0);
    // The key value comes from the buffer as it stands, fitted to the record size so that the
    // key's range lies inside it.
    return Position(KeyTag, Identity(file, key.offset, key.length), file.number) +
           HexBytes(KeyValue(key, Fitted(file)));
}

void FILE_REGETf(RecordFile& file, const std::string& position) {
    if (file.driver != nullptr) return file.driver->Reget(file, position);
    if (!IsOpen(file)) return;
    const uint32_t number = NumberAt(position, FileTag, Identity(file, 0, 0));
    // Extra characters are refused here, since this form of position carries no key bytes.
    if (number == 0 || position.size() != 17) {
        SetErrorCode(ErrRecordNotFound);
        return;
    }
    RECORD_GET(file, number);
}

void FILE_REGETk(const RecordKey& key, const std::string& position) {
    if (!ValidKey(key) || !IsOpen(*key.file)) return;
    RecordFile& file = *key.file;
    const uint32_t number = NumberAt(position, KeyTag, Identity(file, key.offset, key.length));
    std::string bytes;
    // Read into a local string first, so that a key value that no longer matches leaves the buffer
    // and current number as they were.
    if (number == 0 || !ReadLive(file, number, bytes)) {
        SetErrorCode(ErrRecordNotFound);
        return;
    }
    // The record must still be the one the position was taken of: same key value.
    if (position.substr(17) != HexBytes(KeyValue(key, bytes))) {
        SetErrorCode(ErrRecordNotFound);
        return;
    }
    file.record = bytes;
    file.number = number;
    SetErrorCode(0);
}

}  // namespace rt
