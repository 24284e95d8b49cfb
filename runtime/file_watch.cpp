#include "runtime/file_watch.h"

#include <limits.h>
#include <linux/magic.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace rt {

namespace {

// Every event that a change of the file, or of which file its inode is, brings. IN_IGNORED (the
// watch dropped: the inode gone) comes unasked.
constexpr uint32_t Events = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF;
// Every event of a folder by which one of its names can come to lead to another file: a name
// made, removed or renamed, and the folder itself moved or removed.
constexpr uint32_t FolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MOVE_SELF | IN_DELETE_SELF;

// A forked child shares its parent's instance: were it to read the queue, the parent would miss
// those events. So a child counts its fork and makes an instance of its own.
std::atomic<unsigned> forks{0};
void CountFork() { forks.fetch_add(1, std::memory_order_relaxed); }
unsigned Forks() { return forks.load(std::memory_order_relaxed); }

// Whether every change of the file passes through this kernel: a file system of local disks or
// memory. A network or stacked one (NFS, FUSE, overlay) may change under us unannounced.
bool Local(const struct statfs& fs) {
    switch (static_cast<uint32_t>(fs.f_type)) {
        case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case F2FS_SUPER_MAGIC:
        case TMPFS_MAGIC:
        case RAMFS_MAGIC: return true;
        default: return false;
    }
}
bool Local(const std::string& path) {
    struct statfs fs;
    return ::statfs(path.c_str(), &fs) == 0 && Local(fs);
}

}  // namespace

bool LocalFileSystem(int fd) {
    struct statfs fs;
    return ::fstatfs(fd, &fs) == 0 && Local(fs);
}

FileWatch::~FileWatch() {
    if (fd_ >= 0 && forks_ == Forks()) ::close(fd_);
}

bool FileWatch::Usable() {
    if (forks_ != Forks()) {
        // The parent's instance: closing our descriptor leaves its watches alone. Marks taken
        // before are the parent's, and count for nothing here.
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        tried_ = false;
        watches_.clear();
        forks_ = Forks();
    }
    if (fd_ < 0 && !tried_) {
        tried_ = true;
        static const bool forksCounted = ::pthread_atfork(nullptr, nullptr, CountFork) == 0;
        if (forksCounted) fd_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        instanceFrom_ = ++clock_;
    }
    return fd_ >= 0;
}

void FileWatch::Drain() {
    if (!Usable()) return;
    constexpr std::size_t Largest = sizeof(inotify_event) + NAME_MAX + 1;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return;
        if (n <= 0 || !Take(buffer, static_cast<std::size_t>(n))) break;     // unreadable, or events lost
        if (sizeof buffer - static_cast<std::size_t>(n) >= Largest) return;  // room to spare: none left
    }
    for (auto& [watch, state] : watches_) state.gone = true;
}

bool FileWatch::Take(const char* events, std::size_t size) {
    for (const char* at = events; at < events + size;) {
        inotify_event event;
        std::memcpy(&event, at, sizeof event);
        at += sizeof event + event.len;
        ++clock_;
        if (event.mask & IN_Q_OVERFLOW) return false;
        if (auto it = watches_.find(event.wd); it != watches_.end()) {
            it->second.changed = clock_;
            ++it->second.events;
            if (event.mask & IN_IGNORED) it->second.gone = true;
        }
    }
    return true;
}

FileWatch::Mark FileWatch::Watch(int fd, const std::string& folder, const Mark& kept, bool sameInode) {
    if (!Usable()) return {};
    const bool keptAlive = kept.since >= instanceFrom_;
    Mark mark;
    if (sameInode && keptAlive && kept.watch >= 0) {
        auto it = watches_.find(kept.watch);
        if (it != watches_.end() && !it->second.gone) mark.watch = Marked(kept.watch);
    }
    if (mark.watch < 0 && LocalFileSystem(fd)) {
        // The inode open as `fd`, not whatever the path names by now.
        char name[32];
        std::snprintf(name, sizeof name, "/proc/self/fd/%d", fd);
        mark.watch = Marked(::inotify_add_watch(fd_, name, Events));
    }
    if (mark.watch < 0) return {};
    if (keptAlive && Quiet(kept.folder, kept.since)) {
        mark.folder = Marked(kept.folder);
    } else if (Local(folder)) {
        mark.folder = Marked(::inotify_add_watch(fd_, folder.c_str(), FolderEvents | IN_ONLYDIR));
    }
    mark.since = clock_;
    mark.events = watches_[mark.watch].events;
    if (mark.folder >= 0) mark.folderEvents = watches_[mark.folder].events;
    return mark;
}

FileWatch::Mark FileWatch::Settle(const Mark& mark, uint64_t fileEvents, uint64_t folderEvents) {
    auto events = [&](int watch) {
        auto it = watches_.find(watch);
        return it == watches_.end() || it->second.gone ? UINT64_MAX : it->second.events;
    };
    if (!Current(mark.since) || mark.watch < 0 || events(mark.watch) != mark.events + fileEvents) return mark;
    Mark settled = mark;
    settled.since = clock_;
    settled.events = events(mark.watch);
    if (mark.folder >= 0 && events(mark.folder) != mark.folderEvents + folderEvents) {
        Unmark(mark.folder);
        settled.folder = -1;
    }
    if (settled.folder >= 0) settled.folderEvents = events(mark.folder);
    return settled;
}

int FileWatch::Marked(int watch) {
    if (watch < 0) return -1;
    State& state = watches_[watch];
    if (state.marks == 0 || state.gone) state = {++clock_, state.marks, 0, false};  // new, or given again
    ++state.marks;
    return watch;
}

bool FileWatch::Current(uint64_t since) const { return fd_ >= 0 && forks_ == Forks() && since >= instanceFrom_; }

bool FileWatch::Quiet(int watch, uint64_t since) const {
    if (!Current(since) || watch < 0) return false;
    auto it = watches_.find(watch);
    return it != watches_.end() && !it->second.gone && it->second.changed <= since;
}

bool FileWatch::Unchanged(const Mark& mark) const { return Quiet(mark.watch, mark.since); }

bool FileWatch::NameUnchanged(const Mark& mark) const {
    return Quiet(mark.watch, mark.since) && Quiet(mark.folder, mark.since);
}

void FileWatch::Forget(const Mark& mark) {
    if (!Current(mark.since)) return;
    Unmark(mark.watch);
    Unmark(mark.folder);
}

void FileWatch::Unmark(int watch) {
    auto it = watch < 0 ? watches_.end() : watches_.find(watch);
    if (it == watches_.end() || --it->second.marks > 0) return;
    ::inotify_rm_watch(fd_, watch);
    watches_.erase(it);
}

}  // namespace rt
