// PUTINI and PutIniEntries: each write replaces the file atomically (a new file, fsync, rename)
// under an advisory lock beside it that every writer of the file can take, starting from the
// file's state as the read cache (ini_cache.cpp) holds it, and leaving what it wrote there.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/errorstate.h"
#include "runtime/file_watch.h"
#include "runtime/files.h"
#include "runtime/ini_cache_p.h"
#include "runtime/ini_document.h"
#include "runtime/settings.h"

namespace rt {

namespace {

using ini::Directory;
using ini::Fd;
using ini::Identity;
using ini::Ownership;
using ini::ReadResult;

std::atomic<bool> syncWrites{true};

// The lines a written document may carry beside its text before it is flattened: a flatten copies
// the whole text, once in so many writes.
constexpr std::size_t MaxOwnedLines = 64;

// Writes the pieces in order, as many at a time as one writev takes.
bool WriteAll(int fd, std::vector<std::string_view> pieces) {
    constexpr std::size_t Batch = 64;
    std::size_t next = 0;
    while (next < pieces.size()) {
        iovec io[Batch];
        std::size_t count = 0;
        for (std::size_t i = next; i < pieces.size() && count < Batch; ++i, ++count)
            io[count] = {const_cast<char*>(pieces[i].data()), pieces[i].size()};
        ssize_t n = ::writev(fd, io, static_cast<int>(count));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        // What was written leaves the front; a piece written in part keeps its rest.
        for (auto done = static_cast<std::size_t>(n); done > 0;) {
            std::string_view& piece = pieces[next];
            const std::size_t taken = std::min(done, piece.size());
            piece.remove_prefix(taken);
            done -= taken;
            if (piece.empty()) ++next;
        }
        while (next < pieces.size() && pieces[next].empty()) ++next;
    }
    return true;
}

// A writer's temporary file: the file's name and this. Only the writer that holds the file's lock
// uses it, so the name is always free for that writer, and what a writer killed between creating
// and renaming it left is found by its name, without looking through the folder.
const std::string TemporarySuffix = ".tmp";

// The file a write of `path` lands in: a symbolic link, or a chain of them, is followed to the
// file it names (which need not exist yet), so that the link stays a link. A loop is left as it
// is: reading it fails, and nothing is written.
std::string WriteTarget(const std::string& path) {
    constexpr int MaxLinks = 40;  // as the kernel follows them
    std::string target = path;
    for (int links = 0; links < MaxLinks; ++links) {
        char buffer[PATH_MAX];
        ssize_t n = ::readlink(target.c_str(), buffer, sizeof buffer);
        if (n <= 0 || static_cast<std::size_t>(n) == sizeof buffer) break;  // not a link
        std::string link(buffer, static_cast<std::size_t>(n));
        target = link.front() == '/' ? link : Directory(target) + "/" + link;
    }
    return target;
}

// Leaves why a write failed in the runtime's error state: what failed, and the system's error.
bool Fail(const std::string& what, int error) {
    SetSystemFileError(error, what + ": " + std::strerror(error));
    return false;
}

// Replaces the file by a new one with `text`: either the old or the new file is there at any
// moment. The new file gets the old one's owner and group where the process may give them
// (root may; others keep their own), and its mode. Gives the new file's identity, and the coarse
// clock before it was taken. Called under the file's lock.
bool ReplaceFile(const std::string& path, std::vector<std::string_view> text, const Ownership& ownership, Identity& id,
                 timespec& seen, FileWatch::Mark& mark) {
    std::string temporary = path + TemporarySuffix;
    if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) return Fail("Cannot remove " + temporary, errno);
    Fd file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (file.fd < 0) return Fail("Cannot create " + temporary, errno);
    bool sync = syncWrites.load(std::memory_order_relaxed);
    // The owner first: a change of owner clears the set-id bits that the mode then gives back.
    if (::fchown(file.fd, ownership.owner, ownership.group) != 0) {
        (void)::fchown(file.fd, static_cast<uid_t>(-1), ownership.group);
    }
    bool ok = ::fchmod(file.fd, ownership.mode) == 0 && WriteAll(file.fd, std::move(text));
    if (ok) mark = ini::WatchWritten(path, file.fd);
    ok = ok && (!sync || ::fsync(file.fd) == 0) && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        int error = errno;
        ::unlink(temporary.c_str());
        ini::Forget(mark);
        return Fail("Cannot write " + path, error);
    }
    seen = ini::CoarseNow();
    struct stat st;
    if (::fstat(file.fd, &st) == 0) id = Identity::Of(st);
    id.local = mark.watch >= 0 || LocalFileSystem(file.fd);  // a watch is had only on a local one
    if (sync) {
        Fd dir(::open(Directory(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.fd >= 0) ::fsync(dir.fd);
    }
    return true;
}

// The lock beside the file, which every writer of the file must be able to take. It is made, or
// widened by whoever may, with the file's group and read and write for each of owner, group and
// others that may write the file, and the file's owner where the process may set it (root may).
// Only a regular file of one name is changed, so that a link planted in its place changes nothing.
int OpenLock(const std::string& path, const Ownership& file) {
    const std::string name = path + ".lock";
    const mode_t mode = 0600 | ((file.mode & S_IWGRP) ? 0060 : 0) | ((file.mode & S_IWOTH) ? 0006 : 0);
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, mode);
    // A lock that its owner alone may write (made before the file was shared, or by an older
    // version) is taken read-only: flock asks for no write access.
    if (fd < 0 && errno == EACCES) fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        Fail("Cannot open the lock file " + name, errno);
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) return fd;
    const uid_t owner = ::geteuid() == 0 ? file.owner : static_cast<uid_t>(-1);
    if ((owner != static_cast<uid_t>(-1) && st.st_uid != owner) ||
        (file.group != static_cast<gid_t>(-1) && st.st_gid != file.group)) {
        (void)::fchown(fd, owner, file.group);
    }
    if ((st.st_mode & mode) != mode) (void)::fchmod(fd, (st.st_mode & 07777) | mode);
    return fd;
}

bool ValueIsValid(const std::string& value) {
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

}  // namespace

void SetIniSync(bool on) { syncWrites.store(on, std::memory_order_relaxed); }

void PUTINI(const std::string& section, const std::string& entry, const std::optional<std::string>& value,
            const std::string& fileName) {
    PutIniEntries({{section, entry, value}}, fileName);
}

void PutIniEntries(const std::vector<IniChange>& changes, const std::string& fileName) {
    for (const IniChange& c : changes) {
        if (!IniNameIsValid(c.section, true) || !IniNameIsValid(c.entry, false) ||
            (c.value && !ValueIsValid(*c.value))) {
            Fail("A name or value the INI form cannot carry", EINVAL);
            return;
        }
    }
    std::string path = WriteTarget(ini::Resolve(fileName));

    // The lock is held from reading the file to replacing it, so that no writer works on a
    // state another writer has already replaced.
    Identity id;
    Ownership ownership;
    switch (ini::Stat(path, id, ownership)) {
        case ReadResult::Failed: Fail("Cannot read " + path, errno); return;
        case ReadResult::Absent: MakeFolders(Directory(path)); break;  // a file there has its folders
        case ReadResult::Read: break;
    }
    Fd lock(OpenLock(path, ownership));
    if (lock.fd < 0) return;
    while (::flock(lock.fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            Fail("Cannot lock " + path + ".lock", errno);
            return;
        }
    }

    // The cached parse serves when the file is, by its identity, the one it was made from.
    std::unique_ptr<ini::Document> doc;
    ini::ReadResult read = ini::TakeParsed(path, doc, ownership);
    if (read == ReadResult::Failed) {
        Fail("Cannot read " + path, errno);
        return;
    }
    if (read == ReadResult::Read && ::access(path.c_str(), W_OK) != 0) {
        ini::GiveBack(path, std::move(doc));
        Fail("Cannot write " + path, errno);
        return;
    }
    if (!doc) doc = std::make_unique<ini::Document>(ini::Document::Parse(""));
    bool changed = false;
    for (const IniChange& c : changes)
        changed |= c.value ? doc->Set(c.section, c.entry, *c.value) : doc->Remove(c.section, c.entry);
    SetErrorCode(0);
    if (!changed) {
        ini::GiveBack(path, std::move(doc));
        return;
    }
    // The cache keeps the document as written, for the next writer to edit: its text as read and
    // its edited lines, written from where they lie. Once it carries many lines beside its text
    // (edited ones, and those they replaced), it is flattened onto the text it writes.
    if (doc->OwnedLines() > MaxOwnedLines) doc->Flatten();
    doc->IndexEntries();
    timespec seen{};
    FileWatch::Mark mark;
    if (!ReplaceFile(path, doc->Pieces(), ownership, id, seen, mark)) return;
    ini::Store(path, id, seen, std::move(doc), mark);
}

}  // namespace rt
