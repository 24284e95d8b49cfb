#include "framework/records/database_move.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <climits>
#include <cstdlib>

#include "framework/util/file_move.h"

namespace fw {

namespace {

// SQLite's locks on a database file (its unix locking): the pending byte, then the range every
// connection holds a shared lock in while it has the file open in WAL mode, or reads it.
constexpr off_t PendingByte = 0x40000000;
constexpr off_t SharedFirst = PendingByte + 2;
constexpr off_t SharedSize = 510;

bool Lock(int fd, off_t start, off_t length) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    return ::fcntl(fd, F_SETLK, &lock) == 0;
}

bool Exists(const std::string& path) {
    struct stat s {};
    return ::lstat(path.c_str(), &s) == 0;
}

// The file a name reaches, its links followed; "" when it reaches none.
std::string Resolved(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? resolved : "";
}

// The database's exclusive lock, as SQLite takes it, held while the object lives: taken only when
// no other connection has the file open. The file descriptor is this one's own, closed (and the
// lock with it) before the program opens the database itself.
class ExclusiveLock {
public:
    explicit ExclusiveLock(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {
        held_ = fd_ >= 0 && Lock(fd_, PendingByte, 1) && Lock(fd_, SharedFirst, SharedSize);
    }
    ~ExclusiveLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;
    bool Held() const { return held_; }

private:
    int fd_;
    bool held_ = false;
};

}  // namespace

std::vector<std::string> MoveWithDatabase(const std::vector<FileMove>& files) {
    std::vector<std::string> places;
    for (const FileMove& file : files) places.push_back(file.from);
    if (files.empty()) return places;
    const std::string& database = files.front().from;
    const std::string file = Resolved(database);  // where SQLite keeps its journal, beside the file
    const ExclusiveLock lock(database);
    const bool alone = file.empty() ? !Exists(database)
                                    : lock.Held() && !Exists(file + "-wal") && !Exists(file + "-journal");
    if (!alone) return places;
    for (std::size_t n = 0; n < files.size(); ++n) {
        const MoveOutcome outcome = MoveByLinks(files[n].from, files[n].to);
        if (Reached(outcome) || outcome == MoveOutcome::NothingThere || outcome == MoveOutcome::BothThere) {
            places[n] = files[n].to;
        }
        if (n == 0 && outcome == MoveOutcome::Moved) ::unlink((database + "-shm").c_str());  // left by no connection
        if (n == 0 && outcome == MoveOutcome::Failed) return places;
    }
    return places;
}

}  // namespace fw
