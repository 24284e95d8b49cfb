#include "framework/util/file_move.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "runtime/files.h"

namespace fw {

namespace {

// The lock of the old name's folder, held while the object lives: copies moving the same file at
// once take turns, so that none takes back (or replaces by a link) a name another one's move still
// counts on.
class FolderLock {
public:
    explicit FolderLock(const std::string& file)
        : fd_(::open(Folder(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
          held_(fd_ >= 0 && ::flock(fd_, LOCK_EX) == 0) {}
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool Held() const { return held_; }

private:
    static std::string Folder(const std::string& file) {
        const std::string folder = std::filesystem::path(file).parent_path().string();
        return folder.empty() ? "." : folder;
    }

    int fd_;
    bool held_;
};

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A symbolic link to `to` under a name of its own beside `from`, ready to take the old name's
// place; "" when it cannot be made. Its target is absolute: a relative one would be read from the
// link's folder, not the current one.
std::string ReadyLink(const std::string& from, const std::string& to) {
    std::error_code error;
    const std::string target = std::filesystem::absolute(to, error).string();
    if (error) return "";
    const std::string link = from + ".moving";
    ::unlink(link.c_str());
    return ::symlink(target.c_str(), link.c_str()) == 0 ? link : "";
}

// The old name, a second name of the file `to` has, replaced in one rename by the ready link, so
// that nothing but that rename runs while the file has two names.
MoveOutcome ReplaceByLink(const std::string& from, const std::string& to, const std::string& link) {
    if (::rename(link.c_str(), from.c_str()) == 0) return MoveOutcome::Moved;
    ::unlink(link.c_str());
    ::unlink(to.c_str());  // a second name of the file, which keeps its old one
    return MoveOutcome::Failed;
}

// `to` made a symbolic link to the file `from` reaches, which stays where it is.
MoveOutcome LinkTo(const std::string& from, const std::string& to) {
    char target[PATH_MAX];
    if (::realpath(from.c_str(), target) == nullptr) return MoveOutcome::Failed;
    return ::symlink(target, to.c_str()) == 0 ? MoveOutcome::LinkedAcross : MoveOutcome::Failed;
}

}  // namespace

MoveOutcome MoveByLinks(const std::string& from, const std::string& to) {
    const FolderLock turn(from);
    struct stat old = {};
    struct stat now = {};
    if (::lstat(from.c_str(), &old) != 0) return errno == ENOENT ? MoveOutcome::NothingThere : MoveOutcome::Failed;
    if (!turn.Held()) return MoveOutcome::Failed;
    const bool there = ::lstat(to.c_str(), &now) == 0;
    if (there) {
        // Done before, or cut short after the new name was made.
        struct stat reached = {};
        struct stat file = {};
        if (::stat(to.c_str(), &reached) != 0 || ::stat(from.c_str(), &file) != 0 || !SameFile(file, reached)) {
            return MoveOutcome::BothThere;
        }
        if (S_ISLNK(old.st_mode)) return MoveOutcome::Moved;
        if (S_ISLNK(now.st_mode)) return MoveOutcome::LinkedAcross;
        const std::string link = ReadyLink(from, to);
        return link.empty() ? MoveOutcome::Failed : ReplaceByLink(from, to, link);
    }
    rt::MakeFolders(std::filesystem::path(to).parent_path().string());
    if (S_ISLNK(old.st_mode)) return LinkTo(from, to);  // the user's own link stays the one they made
    const std::string link = ReadyLink(from, to);
    if (link.empty()) return MoveOutcome::Failed;
    if (::link(from.c_str(), to.c_str()) == 0) return ReplaceByLink(from, to, link);
    const int error = errno;
    ::unlink(link.c_str());
    if (error == EXDEV || error == EPERM || error == EMLINK) return LinkTo(from, to);
    return MoveOutcome::Failed;
}

}  // namespace fw
