// GETINI and PUTINI on files: the program's default file, a cache of the files' texts that is
// checked against the file on every read (a stat, and within a timestamp tick the file's watch),
// and atomic writes under an advisory lock that every writer of the file can take.
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "runtime/errorstate.h"
#include "runtime/file_watch.h"
#include "runtime/files.h"
#include "runtime/ini_document.h"
#include "runtime/settings.h"

namespace rt {

namespace {

std::atomic<bool> syncWrites{true};

std::string Directory(const std::string& path);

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

// The kernel's coarse clock, which is the one that stamps files.
timespec CoarseNow() {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &t);
    return t;
}

long long Nanoseconds(const timespec& t) { return t.tv_sec * 1'000'000'000LL + t.tv_nsec; }

// The step of the file system's timestamps, told from one of them: whole seconds mean one that
// keeps no more (FAT keeps 2 s; ext3 and ext4 with small inodes 1 s), else the decimal places kept.
long long Tick(const timespec& t) {
    if (t.tv_nsec == 0) return 2'000'000'000LL;
    long long tick = 1;
    for (long n = t.tv_nsec; n % 10 == 0; n /= 10) tick *= 10;
    return tick;
}

// Whether any change of the file after `seen` gets a stamp other than `stamp`: only when `seen`
// lies past the tick that holds `stamp`. Within it, a change of the same size in place (or a new
// file on a freed inode) keeps every stat field.
bool StampedBefore(const timespec& stamp, const timespec& seen) {
    return Nanoseconds(stamp) + Tick(stamp) <= Nanoseconds(seen);
}

// What the cache keeps of a file: its text as last seen, looked up in as it is until a write
// parses it, then its parsed form, which holds the text; and the watch taken before the text was
// read. A writer takes the parsed form away while it edits it: the item then holds no text.
struct Item {
    Identity id;
    timespec seen{};  // the coarse clock just before the file was last seen to hold the text
    std::optional<ini::TextLookup> text;
    std::unique_ptr<ini::Document> doc;  // flat (Document::Flatten): its Source is the text
    FileWatch::Mark mark;

    bool Held() const { return text || doc; }
    const std::string& Text() const { return doc ? doc->Source() : text->Text(); }
    std::optional<std::string> Find(std::string_view section, std::string_view entry) {
        return doc ? doc->Find(section, entry) : text->Find(section, entry);
    }
    std::vector<std::string> Names(std::string_view section) {
        return doc ? doc->Names(section) : text->Names(section);
    }
    // The parsed form, for a writer to edit; the item holds no text until the writer stores it or
    // gives it back.
    std::unique_ptr<ini::Document> TakeParsed() {
        if (!doc) {
            doc = std::make_unique<ini::Document>(ini::Document::Parse(std::move(*text).TakeText()));
            doc->IndexEntries();
            text.reset();
        }
        return std::move(doc);
    }
    // Whether every change since the text was seen changes the file's identity. Never on a file
    // system that is not local: its times come from another clock (a server's, which may lag
    // this machine's by seconds), so that a change in place may keep them however long ago the
    // text was seen.
    bool Settled() const { return id.local && StampsBefore(seen); }
    // Whether `t` lies past the ticks that hold the file's two times.
    bool StampsBefore(const timespec& t) const { return StampedBefore(id.modified, t) && StampedBefore(id.changed, t); }
};

// Files by path, so that reading an unchanged file neither reads nor parses it again. Every use
// of an item, and of the watch, runs under the cache's lock, as lookups in a text index it as
// they go.
class Cache {
public:
    // Whether a stat can tell, at `now`, if the file still holds the cached text: false when
    // something is cached that the stat cannot vouch for (see Vouched). Sets `drained` when it
    // took in the watch's events.
    bool Trusted(const std::string& path, const timespec& now, bool& drained) {
        std::lock_guard<std::mutex> guard(mutex_);
        auto it = files_.find(path);
        if (it == files_.end() || it->second.Settled()) return true;
        if (!drained) watch_.Drain();
        drained = true;
        return Vouched(it->second, now);
    }
    // Runs `use` on the file's item when the file, by `id` at `now`, holds its text still; gives
    // whether it did.
    template <class Use>
    bool UseCurrent(const std::string& path, const Identity& id, const timespec& now, Use use) {
        std::lock_guard<std::mutex> guard(mutex_);
        auto it = files_.find(path);
        if (it == files_.end() || !it->second.Held() || !(it->second.id == id) || !Vouched(it->second, now))
            return false;
        use(it->second);
        return true;
    }
    // The watch for the file `path` names, open as `fd` (`st`), taken before its text is read.
    // Given back through UseRead, or Forget when the read fails. The events queued before are
    // taken in first (unless this read has `drained` them), or the change being read would count
    // against the mark it is read under.
    FileWatch::Mark Watch(const std::string& path, int fd, const struct stat& st, bool drained) {
        std::lock_guard<std::mutex> guard(mutex_);
        if (!drained) watch_.Drain();
        auto it = files_.find(path);
        if (it == files_.end()) return watch_.Watch(fd, Directory(path), {}, false);
        const Identity& cached = it->second.id;
        return watch_.Watch(fd, Directory(path), it->second.mark,
                            cached.device == st.st_dev && cached.inode == st.st_ino);
    }
    // Runs `use` on the file's item without a stat, when its watches vouch that the path leads to
    // the text still: within the tick, no event for the file since its text was read, nor for the
    // names of its folder (see FileWatch::NameUnchanged). Gives whether it did; sets `drained`
    // when it took in the watch's events.
    template <class Use>
    bool UseWatched(const std::string& path, const timespec& now, bool& drained, Use use) {
        std::lock_guard<std::mutex> guard(mutex_);
        auto it = files_.find(path);
        // A settled text is told by the stat alone.
        if (it == files_.end() || !it->second.Held() || it->second.Settled()) return false;
        watch_.Drain();
        drained = true;
        if (it->second.StampsBefore(now) || !watch_.NameUnchanged(it->second.mark)) return false;
        use(it->second);
        return true;
    }
    void Forget(const FileWatch::Mark& mark) {
        std::lock_guard<std::mutex> guard(mutex_);
        watch_.Forget(mark);
    }
    // Runs `use` on the item of `text`, read from the file as `id` after `seen` under `mark`: the
    // one cached when it holds that text (what it found and parsed is kept), else the text cached
    // anew.
    template <class Use>
    void UseRead(const std::string& path, const Identity& id, timespec seen, const FileWatch::Mark& mark,
                 std::string text, Use use) {
        std::lock_guard<std::mutex> guard(mutex_);
        auto it = files_.find(path);
        if (it == files_.end() || !it->second.Held() || it->second.Text() != text) {
            it = Put(path, {id, seen, ini::TextLookup(std::move(text)), nullptr, mark});
        } else {
            watch_.Forget(it->second.mark);
            it->second.id = id;
            it->second.seen = seen;
            it->second.mark = mark;
        }
        use(it->second);
    }
    // The file as this process just wrote it, parsed as `doc` (flat), with the mark WatchWritten
    // took on the new inode. The writer's own rename and close came after that mark: when the
    // watches heard nothing else, the mark vouches for the text from here on; else the next read
    // within its tick reads the file, and watches it.
    void Store(const std::string& path, const Identity& id, timespec seen, std::unique_ptr<ini::Document> doc,
               const FileWatch::Mark& mark) {
        std::lock_guard<std::mutex> guard(mutex_);
        watch_.Drain();
        Put(path, {id, seen, std::nullopt, std::move(doc), watch_.Settle(mark, OwnFileEvents, OwnFolderEvents)});
    }
    // The watch of the new file a writer has just written the text of, open as `fd`, before it
    // renames it over the file `path`: given back to Store, or to Forget when the write fails.
    FileWatch::Mark WatchWritten(const std::string& path, int fd) {
        std::lock_guard<std::mutex> guard(mutex_);
        watch_.Drain();
        auto it = files_.find(path);
        return watch_.Watch(fd, Directory(path), it == files_.end() ? FileWatch::Mark{} : it->second.mark, false);
    }
    // The parsed form a writer took and did not change, back to the item it was taken from, unless
    // a read has cached the file anew meanwhile.
    void GiveBack(const std::string& path, std::unique_ptr<ini::Document> doc) {
        std::lock_guard<std::mutex> guard(mutex_);
        if (auto it = files_.find(path); it != files_.end() && !it->second.Held()) it->second.doc = std::move(doc);
    }

private:
    // Whether the item's text holds while a stat of the file matches it: it is settled, or the
    // tick of its times still runs and no event has come for its watch. Once that tick is over,
    // the text is compared once more, which settles it, so that a change that brings no event
    // (stores through a shared mapping) is seen then.
    bool Vouched(const Item& item, const timespec& now) const {
        return item.Settled() || (!item.StampsBefore(now) && watch_.Unchanged(item.mark));
    }
    static constexpr std::size_t MaxFiles = 32;
    // What a writer's rename and close of the new file bring after WatchWritten: the file moved
    // and closed after writing; in the folder the temporary name moved from and the file's to.
    static constexpr uint64_t OwnFileEvents = 2, OwnFolderEvents = 2;
    std::unordered_map<std::string, Item>::iterator Put(const std::string& path, Item item) {
        if (files_.size() >= MaxFiles && !files_.count(path)) {
            for (const auto& [name, old] : files_) watch_.Forget(old.mark);
            files_.clear();
        }
        if (auto it = files_.find(path); it != files_.end()) {
            watch_.Forget(it->second.mark);
            it->second = std::move(item);
            return it;
        }
        return files_.emplace(path, std::move(item)).first;
    }
    std::mutex mutex_;
    FileWatch watch_;
    std::unordered_map<std::string, Item> files_;
};

Cache& Parsed() {
    static Cache cache;
    return cache;
}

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

// What a rewrite keeps of the file it replaces; a new file is the user's own, for the user alone.
struct Ownership {
    mode_t mode = 0600;
    uid_t owner = static_cast<uid_t>(-1);  // -1: the writer's own
    gid_t group = static_cast<gid_t>(-1);
};

ReadResult NotRegular(const struct stat& st) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return ReadResult::Failed;
}

// The whole file, with the watch taken on it before its text is read. Only a regular file is
// read: a directory, a pipe or a device in its place fails (without blocking), so that it is
// never overwritten either.
ReadResult ReadFile(const std::string& path, std::string& text, Identity& id, Ownership& ownership, bool drained,
                    FileWatch::Mark& mark) {
    Fd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.fd < 0) return (errno == ENOENT || errno == ENOTDIR) ? ReadResult::Absent : ReadResult::Failed;
    struct stat st;
    if (::fstat(file.fd, &st) != 0) return ReadResult::Failed;
    if (!S_ISREG(st.st_mode)) return NotRegular(st);
    mark = Parsed().Watch(path, file.fd, st, drained);
    text.clear();
    // One byte beyond the size, so that a read that brings the size and leaves that byte empty
    // has found the end, as a read of nothing would have.
    const std::size_t size = static_cast<std::size_t>(st.st_size);
    text.resize(size + 1);
    std::size_t filled = 0;
    for (;;) {
        if (filled == text.size()) text.resize(text.size() + 4096);
        ssize_t n = ::read(file.fd, text.data() + filled, text.size() - filled);
        if (n < 0) {
            if (errno == EINTR) continue;
            return ReadResult::Failed;
        }
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
        if (filled == size && text.size() == size + 1) break;
    }
    text.resize(filled);
    id = Identity::Of(st);
    id.local = LocalFileSystem(file.fd);
    ownership = {static_cast<mode_t>(st.st_mode & 07777), st.st_uid, st.st_gid};
    return ReadResult::Read;
}

// The file's identity and ownership from a stat; Failed for what is not a regular file.
ReadResult Stat(const std::string& path, Identity& id, Ownership& ownership) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return (errno == ENOENT || errno == ENOTDIR) ? ReadResult::Absent : ReadResult::Failed;
    if (!S_ISREG(st.st_mode)) return NotRegular(st);
    id = Identity::Of(st);
    ownership = {static_cast<mode_t>(st.st_mode & 07777), st.st_uid, st.st_gid};
    return ReadResult::Read;
}

// Runs `use` on the file's item, up to date: the cached one while the file cannot have changed
// since it was seen (a stat tells, with the file's watch inside a timestamp tick, or its text
// compared), else the text read anew. Gives the file's ownership too.
// A reader (`reading`) is served without a stat while the watches vouch for the path.
template <class Use>
ReadResult UseFile(const std::string& path, Ownership& ownership, Use use, bool reading = false) {
    const timespec seen = CoarseNow();
    Identity id;
    bool drained = false;
    if (reading && Parsed().UseWatched(path, seen, drained, use)) return ReadResult::Read;
    // A text that may have changed unseen is compared whatever a stat says, so none is made.
    if (Parsed().Trusted(path, seen, drained)) {
        if (ReadResult stat = Stat(path, id, ownership); stat != ReadResult::Read) return stat;
        if (Parsed().UseCurrent(path, id, seen, use)) return ReadResult::Read;
    }
    std::string text;
    FileWatch::Mark mark;
    if (ReadResult read = ReadFile(path, text, id, ownership, drained, mark); read != ReadResult::Read) {
        Parsed().Forget(mark);
        return read;
    }
    Parsed().UseRead(path, id, seen, mark, std::move(text), use);
    return ReadResult::Read;
}

// The file's parsed form, taken from the cache for a write to edit (see Item::TakeParsed).
ReadResult Load(const std::string& path, std::unique_ptr<ini::Document>& doc, Ownership& ownership) {
    return UseFile(path, ownership, [&](Item& item) { doc = item.TakeParsed(); });
}

// One entry of the file, looked up in its text unless a write has parsed it already.
ReadResult LookUp(const std::string& path, std::string_view section, std::string_view entry,
                  std::optional<std::string>& value) {
    Ownership ownership;
    return UseFile(
        path, ownership, [&](Item& item) { value = item.Find(section, entry); }, true);
}

std::string Resolve(const std::string& fileName) { return fileName.empty() ? DefaultIniFile() : fileName; }

std::string ConfigHome() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return xdg;  // a relative value is ignored, as the XDG rules say
    const char* home = std::getenv("HOME");
    if (home && home[0]) return std::string(home) + "/.config";
    struct passwd pw;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && pw.pw_dir)
        return std::string(pw.pw_dir) + "/.config";
    return ".config";
}

std::string Directory(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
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
bool ReplaceFile(const std::string& path, const std::string& text, const Ownership& ownership, Identity& id,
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
    bool ok = ::fchmod(file.fd, ownership.mode) == 0 && WriteAll(file.fd, text);
    if (ok) mark = Parsed().WatchWritten(path, file.fd);
    ok = ok && (!sync || ::fsync(file.fd) == 0) && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        int error = errno;
        ::unlink(temporary.c_str());
        Parsed().Forget(mark);
        return Fail("Cannot write " + path, error);
    }
    seen = CoarseNow();
    struct stat st;
    if (::fstat(file.fd, &st) == 0) id = Identity::Of(st);
    id.local = LocalFileSystem(file.fd);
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

std::string DefaultIniFile() { return ConfigHome() + "/brindleworth/brindleworth.ini"; }

std::string RegistryFile() { return ConfigHome() + "/brindleworth/registry.ini"; }

void SetIniSync(bool on) { syncWrites.store(on, std::memory_order_relaxed); }

bool IniNameIsValid(const std::string& name, bool isSection) {
    std::string_view t = ini::Trim(name);
    if (t.empty() || t.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) return false;
    if (isSection) return t.find(']') == std::string_view::npos;
    return t.find('=') == std::string_view::npos && t.front() != ';' && t.front() != '#' && t.front() != '[';
}

std::string GETINI(const std::string& section, const std::string& entry, const std::string& defaultText,
                   const std::string& fileName) {
    if (!IniNameIsValid(section, true) || !IniNameIsValid(entry, false)) return defaultText;
    std::optional<std::string> value;
    if (LookUp(Resolve(fileName), section, entry, value) != ReadResult::Read) return defaultText;
    return value ? *value : defaultText;
}

std::vector<std::string> IniEntryNames(const std::string& section, const std::string& fileName) {
    std::vector<std::string> names;
    if (!IniNameIsValid(section, true)) return names;
    Ownership ownership;
    UseFile(
        Resolve(fileName), ownership, [&](Item& item) { names = item.Names(section); }, true);
    return names;
}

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
    std::string path = WriteTarget(Resolve(fileName));
    MakeFolders(Directory(path));

    // The lock is held from reading the file to replacing it, so that no writer works on a
    // state another writer has already replaced.
    Identity id;
    Ownership ownership;
    if (Stat(path, id, ownership) == ReadResult::Failed) {
        Fail("Cannot read " + path, errno);
        return;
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
    ReadResult read = Load(path, doc, ownership);
    if (read == ReadResult::Failed) {
        Fail("Cannot read " + path, errno);
        return;
    }
    if (read == ReadResult::Read && ::access(path.c_str(), W_OK) != 0) {
        Parsed().GiveBack(path, std::move(doc));
        Fail("Cannot write " + path, errno);
        return;
    }
    if (!doc) doc = std::make_unique<ini::Document>(ini::Document::Parse(""));
    bool changed = false;
    for (const IniChange& c : changes)
        changed |= c.value ? doc->Set(c.section, c.entry, *c.value) : doc->Remove(c.section, c.entry);
    SetErrorCode(0);
    if (!changed) {
        Parsed().GiveBack(path, std::move(doc));
        return;
    }
    // The cache keeps the document as written, flattened onto its text: the next writer edits it,
    // and no replaced line is carried along.
    const std::string& written = doc->Flatten();
    doc->IndexEntries();
    timespec seen{};
    FileWatch::Mark mark;
    if (!ReplaceFile(path, written, ownership, id, seen, mark)) return;
    Parsed().Store(path, id, seen, std::move(doc), mark);
}

}  // namespace rt
