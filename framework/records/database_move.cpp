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

// The database's exclusive lock, as SQLite takes it, held while the object lives: the pending byte
// first, which only a connection about to write the file itself (or a copy moving it) holds, and
// only for a moment; then the shared range, which another connection holds while it has the file
// open. The file descriptor is this one's own, closed (and the lock with it) before the program
// opens the database itself.
class ExclusiveLock {
public:
    explicit ExclusiveLock(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {
        if (fd_ < 0) return;
        if (!Lock(fd_, PendingByte, 1)) {
            state_ = State::Passing;
        } else {
            state_ = Lock(fd_, SharedFirst, SharedSize) ? State::Held : State::Open;
        }
    }
    ~ExclusiveLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

    // Held; the file open elsewhere; held elsewhere for a moment; not even opened here.
    enum class State { Held, Open, Passing, Unopened };
    State Is() const { return state_; }

private:
    int fd_;
    State state_ = State::Unopened;
};

constexpr int PassingTries = 200;  // 10 ms apart: another copy's move, or a checkpoint, is over long before
constexpr useconds_t PassingWait = 10000;

// Moves each file in turn, the database first; gives the places to use.
std::vector<std::string> MoveAll(const std::vector<FileMove>& files, std::vector<std::string> places) {
    for (std::size_t n = 0; n < files.size(); ++n) {
        const MoveOutcome outcome = MoveByLinks(files[n].from, files[n].to);
        if (Reached(outcome) || outcome == MoveOutcome::NothingThere || outcome == MoveOutcome::BothThere) {
            places[n] = files[n].to;
        }
        if (n == 0 && outcome == MoveOutcome::Moved) ::unlink((files[n].from + "-shm").c_str());  // left by none
        if (n == 0 && outcome == MoveOutcome::Failed) return places;
    }
    return places;
}

}  // namespace

std::vector<std::string> MoveWithDatabase(const std::vector<FileMove>& files) {
    std::vector<std::string> places;
    for (const FileMove& file : files) places.push_back(file.from);
    if (files.empty()) return places;
    const std::string& database = files.front().from;
    // Decided afresh after another copy's move: by then the old name is a link to the moved file.
    for (int tries = 0;; ++tries) {
        const std::string file = Resolved(database);  // where SQLite keeps its journal, beside the file
        if (file.empty()) {
            if (Exists(database)) return places;  // a link to nothing: left to the open to tell
            break;
        }
        ExclusiveLock lock(database);
        if (lock.Is() == ExclusiveLock::State::Passing && tries < PassingTries) {
            ::usleep(PassingWait);
            continue;
        }
        if (lock.Is() != ExclusiveLock::State::Held || Exists(file + "-wal") || Exists(file + "-journal")) {
            return places;
        }
        return MoveAll(files, places);  // under the lock
    }
    return MoveAll(files, places);
}

}  // namespace fw
