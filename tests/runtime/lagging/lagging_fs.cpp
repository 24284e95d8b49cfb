// A file system whose clock lags: every file of a folder, passed through as it is, but with its
// times cut to whole seconds and set back by a lag, as a file server whose clock runs behind
// this machine's stamps them. Runs in the foreground until it is unmounted.
//   lagging_fs <folder> <lag in seconds> <mount point> [fuse options]
#define FUSE_USE_VERSION 31
#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Set once in main before fuse_main starts and only read by the handlers after that.
std::string folder;
long lag = 0;

// FUSE hands over paths that begin at the mount's root with a slash, so joining needs no
// separator: with folder "/srv/a", "/probe" becomes "/srv/a/probe".
std::string Real(const char* path) { return folder + path; }

// Turns the -1 of a system call into the negative errno FUSE expects. Other values pass through,
// which is how Read and Write report their byte counts. It must wrap the call directly, before
// anything else can overwrite errno.
int Result(int rc) { return rc < 0 ? -errno : rc; }

// With a lag of 3, a time of 1000.75 s becomes 997 s exactly.
timespec Lagging(timespec t) { return {t.tv_sec - lag, 0}; }

// An open file is asked through its descriptor, which works even after its name is gone. Without
// one, lstat describes a symbolic link itself, not its target.
int GetAttr(const char* path, struct stat* st, fuse_file_info* file) {
    const int rc = file ? ::fstat(static_cast<int>(file->fh), st) : ::lstat(Real(path).c_str(), st);
    if (rc != 0) return -errno;
    // Only the answer is altered; the file in the folder keeps its real times.
    st->st_atim = Lagging(st->st_atim);
    st->st_mtim = Lagging(st->st_mtim);
    st->st_ctim = Lagging(st->st_ctim);
    return 0;
}

// Passing offset 0 to fill makes FUSE collect the whole listing in one call, so the incoming
// offset can be ignored.
int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags) {
    DIR* dir = ::opendir(Real(path).c_str());
    if (!dir) return -errno;
    while (dirent* entry = ::readdir(dir)) fill(buffer, entry->d_name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    ::closedir(dir);
    return 0;
}

int Open(const char* path, fuse_file_info* file) {
    const int fd = ::open(Real(path).c_str(), file->flags);
    if (fd < 0) return -errno;
    // The descriptor travels in fh to the later calls on this open file, until Release closes it.
    file->fh = static_cast<uint64_t>(fd);
    return 0;
}

int Create(const char* path, mode_t mode, fuse_file_info* file) {
    const int fd = ::open(Real(path).c_str(), file->flags, mode);
    if (fd < 0) return -errno;
    file->fh = static_cast<uint64_t>(fd);
    return 0;
}

// The offset comes with each request, so the descriptor's own position plays no part; 0 means end
// of file.
int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* file) {
    return Result(static_cast<int>(::pread(static_cast<int>(file->fh), buffer, size, offset)));
}

int Write(const char*, const char* buffer, size_t size, off_t offset, fuse_file_info* file) {
    return Result(static_cast<int>(::pwrite(static_cast<int>(file->fh), buffer, size, offset)));
}

int Release(const char*, fuse_file_info* file) { return Result(::close(static_cast<int>(file->fh))); }
int Fsync(const char*, int, fuse_file_info* file) { return Result(::fsync(static_cast<int>(file->fh))); }
// The handle is null when a file is truncated by name without being open.
int Truncate(const char* path, off_t size, fuse_file_info* file) {
    return Result(file ? ::ftruncate(static_cast<int>(file->fh), size) : ::truncate(Real(path).c_str(), size));
}
int Rename(const char* from, const char* to, unsigned int flags) {
    // Flags ask for an exchange or for no replacement, which plain rename cannot honour, so they
    // are refused.
    if (flags != 0) return -EINVAL;
    return Result(::rename(Real(from).c_str(), Real(to).c_str()));
}
int Unlink(const char* path) { return Result(::unlink(Real(path).c_str())); }
int MakeDir(const char* path, mode_t mode) { return Result(::mkdir(Real(path).c_str(), mode)); }
int RemoveDir(const char* path) { return Result(::rmdir(Real(path).c_str())); }
int Chmod(const char* path, mode_t mode, fuse_file_info*) { return Result(::chmod(Real(path).c_str(), mode)); }
int Chown(const char* path, uid_t uid, gid_t gid, fuse_file_info*) {
    return Result(::lchown(Real(path).c_str(), uid, gid));
}
int Access(const char* path, int mode) { return Result(::access(Real(path).c_str(), mode)); }
int ReadLink(const char* path, char* buffer, size_t size) {
    // readlink adds no terminator, so one byte is kept back for it; a longer target is cut to fit.
    const ssize_t n = ::readlink(Real(path).c_str(), buffer, size - 1);
    if (n < 0) return -errno;
    buffer[n] = '\0';
    // FUSE wants 0 on success here, not the length.
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    folder = argv[1];
    lag = std::strtol(argv[2], nullptr, 10);
    // Zeroed first, so that operations not set below stay null and FUSE treats them as not
    // provided.
    fuse_operations operations{};
    operations.getattr = GetAttr;
    operations.readdir = ReadDir;
    operations.open = Open;
    operations.create = Create;
    operations.read = Read;
    operations.write = Write;
    operations.release = Release;
    operations.fsync = Fsync;
    operations.truncate = Truncate;
    operations.rename = Rename;
    operations.unlink = Unlink;
    operations.mkdir = MakeDir;
    operations.rmdir = RemoveDir;
    operations.chmod = Chmod;
    operations.chown = Chown;
    operations.access = Access;
    operations.readlink = ReadLink;
    // The mount point and what follows it, in the foreground and on one thread.
    std::vector<char*> args{argv[0], argv[3], const_cast<char*>("-f"), const_cast<char*>("-s")};
    // FUSE parses these like a command line of its own, so the folder and the lag are left out.
    for (int i = 4; i < argc; ++i) args.push_back(argv[i]);
    return fuse_main(static_cast<int>(args.size()), args.data(), &operations, nullptr);
}
