// The ASCII text-file driver: one record per line.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "runtime/errorstate.h"
#include "runtime/files.h"
#include "runtime/text_cut.h"

namespace rt {
namespace {

void Create(FileDef& file) {
    // O_CREAT without O_TRUNC: a file another writer created meanwhile keeps its lines.
    int fd = ::open(file.name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        SetSystemFileError(errno);
        return;
    }
    ::close(fd);
    SetErrorCode(0);
}

void Open(FileDef& file, int mode) {
    if (file.handle >= 0) {
        SetErrorCode(ErrFileAlreadyOpen);
        return;
    }
    int access = mode & 0x0F;
    int flags = access == OpenRead ? O_RDONLY : (access == OpenWrite ? O_WRONLY : O_RDWR);
    if (access != OpenRead) flags |= O_APPEND;
    int fd = ::open(file.name.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        SetSystemFileError(errno);
        return;
    }
    file.handle = fd;
    SetErrorCode(0);
}

// Takes back the `written` bytes this writer has just appended, unless another writer has
// appended after them meanwhile (then nothing is cut: their line matters more than a tidy end).
void TakeBack(int fd, std::size_t written) {
    const off_t end = ::lseek(fd, 0, SEEK_CUR);  // with O_APPEND: just past the bytes written
    struct stat st {};
    if (end < static_cast<off_t>(written) || ::fstat(fd, &st) != 0 || st.st_size != end) return;
    (void)::ftruncate(fd, end - static_cast<off_t>(written));
}

// Appends the line whole or not at all: a write cut short is finished, and when the rest cannot
// be written either (a full disk, a file-size limit), the part written is taken back, so that the
// next line never joins a torn one. Gives 0 or the system's error.
int AppendWhole(int fd, const std::string& line) {
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        const int error = n < 0 ? errno : ENOSPC;
        if (done > 0) TakeBack(fd, done);
        return error;
    }
    return 0;
}

void Add(FileDef& file) {
    if (file.handle < 0) {
        SetErrorCode(ErrFileNotOpen);
        return;
    }
    std::string line = file.record.substr(0, CharacterBoundary(file.record, file.recordSize));
    // A record is exactly one line: a line break inside it would split it, and what follows the
    // break could pass for a record of its own.
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    line.erase(line.find_last_not_of(' ') + 1);
    line += '\n';
    // One write per record: with O_APPEND the whole line lands at the end in one piece.
    if (const int error = AppendWhole(file.handle, line)) {
        SetSystemFileError(error);
        return;
    }
    SetErrorCode(0);
}

void Close(FileDef& file) {
    if (file.handle < 0) {
        SetErrorCode(ErrFileNotOpen);
        return;
    }
    int fd = file.handle;
    file.handle = -1;
    if (::close(fd) != 0) {
        SetSystemFileError(errno);
        return;
    }
    SetErrorCode(0);
}

const FileDriver driver{"ASCII", Create, Open, Add, Close};

}  // namespace

const FileDriver* ASCII() { return &driver; }

}  // namespace rt
