// The ASCII text-file driver: one record per line.
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "runtime/errorstate.h"
#include "runtime/files.h"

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

void Add(FileDef& file) {
    if (file.handle < 0) {
        SetErrorCode(ErrFileNotOpen);
        return;
    }
    std::string line = file.record.substr(0, file.recordSize);
    line.erase(line.find_last_not_of(' ') + 1);
    line += '\n';
    // One write per record: with O_APPEND the whole line lands at the end in one piece.
    ssize_t written = ::write(file.handle, line.data(), line.size());
    if (written < 0) {
        SetSystemFileError(errno);
        return;
    }
    if (static_cast<std::size_t>(written) != line.size()) {
        SetSystemFileError(ENOSPC);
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
