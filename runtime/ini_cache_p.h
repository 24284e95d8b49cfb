// The cache of the settings files' texts that every read goes through, and what a writer asks of
// it: the file's state before it takes the lock, the parsed form to edit, and a place for what it
// wrote. Internal to the runtime.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <ctime>
#include <memory>
#include <string>

#include "runtime/file_watch.h"
#include "runtime/ini_document.h"

namespace rt::ini {

// What tells one state of a file from another: another program's edit changes at least one.
// Whether the file lies on a local file system goes along, and tells nothing apart.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{}, changed{};
    bool local = true;  // stamped by this machine's clock (LocalFileSystem); known once the file was open

    static Identity Of(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim}; }
    bool operator==(const Identity& o) const {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
               changed.tv_nsec == o.changed.tv_nsec;
    }
};

// What a rewrite keeps of the file it replaces; a new file is the user's own, for the user alone.
struct Ownership {
    mode_t mode = 0600;
    uid_t owner = static_cast<uid_t>(-1);  // -1: the writer's own
    gid_t group = static_cast<gid_t>(-1);
};

// Closes a descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

enum class ReadResult { Absent, Read, Failed };

// The kernel's coarse clock, which is the one that stamps files.
timespec CoarseNow();

// The folder that holds `path`.
std::string Directory(const std::string& path);
// The file a read or write of `fileName` works on: DefaultIniFile for an empty name.
std::string Resolve(const std::string& fileName);

// The file's identity and ownership from a stat; Failed for what is not a regular file.
ReadResult Stat(const std::string& path, Identity& id, Ownership& ownership);

// The file's parsed form, taken from the cache for a write to edit, up to date as a read would
// be: the cache holds no text of the file until the writer stores one (Store) or gives it back.
ReadResult TakeParsed(const std::string& path, std::unique_ptr<Document>& doc, Ownership& ownership);

// The parsed form a writer took and did not change, back to the cache, unless a read has cached
// the file anew meanwhile.
void GiveBack(const std::string& path, std::unique_ptr<Document> doc);

// The watch of the new file a writer has just written the text of, open as `fd`, before it
// renames it over the file `path`: given back to Store, or to Forget when the write fails.
FileWatch::Mark WatchWritten(const std::string& path, int fd);
void Forget(const FileWatch::Mark& mark);

// The file as this process just wrote it, as `id` after `seen`, parsed as `doc`, with the
// mark WatchWritten took on the new inode.
void Store(const std::string& path, const Identity& id, timespec seen, std::unique_ptr<Document> doc,
           const FileWatch::Mark& mark);

}  // namespace rt::ini
