// Whether a file can have changed since it was read, told without reading it again: one inotify
// instance for the process, and a watch on the inode of each file read, taken before its text is
// read, so that every change after that read queues an event. Trusted only on local file systems,
// where every change passes through this kernel; elsewhere, and when no watch can be had (the
// per-user limits), every answer is "may have changed". Not thread-safe: its one user, the
// settings cache, calls it under its own lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace rt {

// Whether every change of the file open as `fd` passes through this kernel, stamped by its clock:
// a file system of local disks or memory. A network or stacked one (NFS, FUSE, overlay) may
// change under us unannounced, and stamp its files by another clock.
bool LocalFileSystem(int fd);

class FileWatch {
public:
    // What a read took: the watch on the inode read, the watch on the folder that names it, and
    // the moment (in events seen) it was read.
    struct Mark {
        int watch = -1;  // -1: none, never trusted
        uint64_t since = 0;
        int folder = -1;                        // -1: none; the name's file is then told by a stat
        uint64_t events = 0, folderEvents = 0;  // each watch's events seen when it was taken
    };

    FileWatch() = default;
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;
    ~FileWatch();

    // Takes in, without waiting, every event queued so far.
    void Drain();
    // The mark for the file open as `fd`, whose text is read next, and its folder (`folder`, the
    // path of the folder that holds the name it was opened by): `kept`'s watches when they watch
    // that inode (`sameInode`: the file is the one `kept` was taken for) and a folder that has not
    // changed since, else new ones. Every mark taken is given back to Forget once.
    Mark Watch(int fd, const std::string& folder, const Mark& kept, bool sameInode);
    // Whether no event has come for the mark's inode since it was taken, as of the last Drain.
    bool Unchanged(const Mark& mark) const;
    // Whether, besides, no name in its folder has been made, removed or renamed, nor the folder
    // itself moved, since the mark was taken: the name still leads to the inode watched (unless a
    // folder further up was renamed, or a link on the way re-pointed).
    bool NameUnchanged(const Mark& mark) const;
    // The mark of a file this process wrote, taken when its text was written, as of now: when the
    // events for its watches since then, as of the last Drain, are only the writer's own
    // (`fileEvents` for the file, `folderEvents` for the folder), it vouches from now on; else the
    // watches it keeps vouch for nothing that came since.
    Mark Settle(const Mark& mark, uint64_t fileEvents, uint64_t folderEvents);
    // Gives the mark back; the watch goes with the last mark of it.
    void Forget(const Mark& mark);

private:
    struct State {
        uint64_t changed = 0;  // the last event for it, in events seen
        int marks = 0;
        uint64_t events = 0;  // events for it
        bool gone = false;    // the inode is gone, the kernel dropped the watch, or events were lost
    };
    // Whether this process has an instance, made at the first call (and again after a fork).
    bool Usable();
    // Takes in one read's events; false when the kernel lost some.
    bool Take(const char* events, std::size_t size);
    // Whether what was taken at `since` belongs to this process's instance as it is now.
    bool Current(uint64_t since) const;
    // Whether the watch `watch` has seen no event since `since`, and is trusted.
    bool Quiet(int watch, uint64_t since) const;
    // One more mark of the watch `watch` (new or given again) as of now; -1 when it is not one.
    int Marked(int watch);
    void Unmark(int watch);

    int fd_ = -1;
    bool tried_ = false;
    unsigned forks_ = 0;         // the process's forks when the instance was made
    uint64_t clock_ = 0;         // events seen, and the start of each instance
    uint64_t instanceFrom_ = 0;  // marks taken before are another instance's (a parent's), never trusted
    std::unordered_map<int, State> watches_;
};

}  // namespace rt
