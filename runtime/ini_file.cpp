// GETINI and PUTINI on files: the program's default file, a cache of parsed files that is
// checked against the file on every read, and atomic writes under an advisory lock.
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "runtime/ini_document.h"
#include "runtime/settings.h"

namespace rt {

namespace {

std::atomic<bool> syncWrites{true};

// What tells one state of a file from another: another program's edit changes at least one.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{}, changed{};

    static Identity Of(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim}; }
    bool operator==(const Identity& o) const {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
               changed.tv_nsec == o.changed.tv_nsec;
    }
};

timespec Now() {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return t;
}

// The parsed form of a file's text, indexed for lookups.
std::shared_ptr<const ini::Document> ParseIndexed(const std::string& text) {
    auto parsed = std::make_shared<ini::Document>(ini::Document::Parse(text));
    parsed->IndexEntries();
    return parsed;
}

// Files by path, so that reading an unchanged file does not parse it again. A text read once is
// kept unparsed (its first read looks its entry up in one pass) and parsed when it is read again
// unchanged. A file changed within the timestamps' granularity of the moment it was read may look
// unchanged to stat alone; such a "racy" entry is trusted only after its text was compared again.
class Cache {
public:
    std::shared_ptr<const ini::Document> Find(const std::string& path, const Identity& id) {
        std::lock_guard<std::mutex> guard(mutex_);
        auto it = files_.find(path);
        if (it == files_.end() || !(it->second.id == id) || Racy(it->second)) return nullptr;
        return Doc(it->second);
    }
    // The cached document when the file's text is still the cached text.
    std::shared_ptr<const ini::Document> Confirm(const std::string& path, const Identity& id, const std::string& text) {
        std::lock_guard<std::mutex> guard(mutex_);
        auto it = files_.find(path);
        if (it == files_.end() || it->second.text != text) return nullptr;
        it->second.id = id;
        it->second.verified = Now();
        return Doc(it->second);
    }
    // `doc`: the text's parsed form, or null to parse it when it is first needed.
    void Store(const std::string& path, const Identity& id, std::string text,
               std::shared_ptr<const ini::Document> doc) {
        std::lock_guard<std::mutex> guard(mutex_);
        if (files_.size() >= MaxFiles && !files_.count(path)) files_.clear();
        files_[path] = {id, Now(), std::move(text), std::move(doc)};
    }

private:
    static constexpr std::size_t MaxFiles = 32;
    static constexpr long MarginNs = 50'000'000;  // beyond any file system's timestamp tick
    struct Item {
        Identity id;
        timespec verified;  // when the file was last seen to hold `text`
        std::string text;
        std::shared_ptr<const ini::Document> doc;  // null until the text is read a second time
    };
    static bool Racy(const Item& item) {
        long long modified = item.id.modified.tv_sec * 1'000'000'000LL + item.id.modified.tv_nsec;
        long long verified = item.verified.tv_sec * 1'000'000'000LL + item.verified.tv_nsec;
        return modified + MarginNs >= verified;
    }
    static const std::shared_ptr<const ini::Document>& Doc(Item& item) {
        if (!item.doc) item.doc = ParseIndexed(item.text);
        return item.doc;
    }
    std::mutex mutex_;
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

// The whole file. Only a regular file is read: a directory, a pipe or a device in its place
// fails (without blocking), so that it is never overwritten either.

ReadResult ReadFile(const std::string& path, std::string& text, Identity& id, Ownership& ownership) {
    Fd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.fd < 0) return (errno == ENOENT || errno == ENOTDIR) ? ReadResult::Absent : ReadResult::Failed;
    struct stat st;
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return ReadResult::Failed;
    text.clear();
    // One byte beyond the size, so that the read which finds the end needs no larger buffer.
    text.resize(static_cast<std::size_t>(st.st_size) + 1);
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
    }
    text.resize(filled);
    id = Identity::Of(st);
    ownership = {static_cast<mode_t>(st.st_mode & 07777), st.st_uid, st.st_gid};
    return ReadResult::Read;
}

// The file's identity and ownership from a stat; Failed for what is not a regular file.
ReadResult Stat(const std::string& path, Identity& id, Ownership& ownership) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return (errno == ENOENT || errno == ENOTDIR) ? ReadResult::Absent : ReadResult::Failed;
    if (!S_ISREG(st.st_mode)) return ReadResult::Failed;
    id = Identity::Of(st);
    ownership = {static_cast<mode_t>(st.st_mode & 07777), st.st_uid, st.st_gid};
    return ReadResult::Read;
}

// The file as the cache has it: its parsed form while the file is unchanged since it was read (a
// stat tells, or its text compared), else the text read anew with `doc` null. Gives the file's
// identity and ownership too.
ReadResult Fetch(const std::string& path, std::shared_ptr<const ini::Document>& doc, std::string& text, Identity& id,
                 Ownership& ownership) {
    if (ReadResult seen = Stat(path, id, ownership); seen != ReadResult::Read) return seen;
    doc = Parsed().Find(path, id);
    if (doc) return ReadResult::Read;
    if (ReadResult read = ReadFile(path, text, id, ownership); read != ReadResult::Read) return read;
    doc = Parsed().Confirm(path, id, text);
    return ReadResult::Read;
}

// The file's parsed form: the cached one, else the file's text parsed and cached.
ReadResult Load(const std::string& path, std::shared_ptr<const ini::Document>& doc, Identity& id,
                Ownership& ownership) {
    std::string text;
    if (ReadResult read = Fetch(path, doc, text, id, ownership); read != ReadResult::Read || doc) return read;
    doc = ParseIndexed(text);
    Parsed().Store(path, id, std::move(text), doc);
    return ReadResult::Read;
}

// One entry of the file: from the cached parse, else looked up in the text just read, in one
// pass; the text is kept, to be parsed if it is read again unchanged.
ReadResult LookUp(const std::string& path, std::string_view section, std::string_view entry,
                  std::optional<std::string>& value) {
    std::shared_ptr<const ini::Document> doc;
    std::string text;
    Identity id;
    Ownership ownership;
    if (ReadResult read = Fetch(path, doc, text, id, ownership); read != ReadResult::Read) return read;
    if (doc) {
        value = doc->Find(section, entry);
        return ReadResult::Read;
    }
    value = ini::Document::Lookup(text, section, entry);
    Parsed().Store(path, id, std::move(text), nullptr);
    return ReadResult::Read;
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

void MakeDirectories(const std::string& dir) {
    for (std::size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        ::mkdir(dir.substr(0, slash).c_str(), 0700);
        if (slash == std::string::npos) return;
    }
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

// A writer's temporary file is the file's name, this and six letters or digits.
const std::string TemporarySuffix = ".tmp.";

// Removes the temporary files a writer killed between creating and renaming one left beside the
// file. Called under the file's lock: no other writer of the file is at work, so every one is
// abandoned.
void RemoveLeftoverTemporaries(const std::string& path) {
    std::string dir = Directory(path);
    std::string prefix = path.substr(path.rfind('/') + 1) + TemporarySuffix;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        std::string_view name = e->d_name;
        if (name.size() != prefix.size() + 6 || name.substr(0, prefix.size()) != prefix) continue;
        std::string_view suffix = name.substr(prefix.size());
        bool temporary = true;
        for (char c : suffix) temporary = temporary && std::isalnum(static_cast<unsigned char>(c));
        if (temporary) ::unlinkat(::dirfd(d), e->d_name, 0);
    }
    ::closedir(d);
}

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

// Replaces the file by a new one with `text`: either the old or the new file is there at any
// moment. The new file gets the old one's owner and group where the process may give them
// (root may; others keep their own), and its mode. Gives the new file's identity.
bool ReplaceFile(const std::string& path, const std::string& text, const Ownership& ownership, Identity& id) {
    std::string temporary = path + TemporarySuffix + "XXXXXX";
    Fd file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.fd < 0) return false;
    bool sync = syncWrites.load(std::memory_order_relaxed);
    struct stat st;
    // The owner first: a change of owner clears the set-id bits that the mode then gives back.
    if (::fchown(file.fd, ownership.owner, ownership.group) != 0) {
        (void)::fchown(file.fd, static_cast<uid_t>(-1), ownership.group);
    }
    bool ok = ::fchmod(file.fd, ownership.mode) == 0 && WriteAll(file.fd, text) && (!sync || ::fsync(file.fd) == 0) &&
              ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (::fstat(file.fd, &st) == 0) id = Identity::Of(st);
    if (sync) {
        Fd dir(::open(Directory(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.fd >= 0) ::fsync(dir.fd);
    }
    return true;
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

void PUTINI(const std::string& section, const std::string& entry, const std::optional<std::string>& value,
            const std::string& fileName) {
    PutIniEntries({{section, entry, value}}, fileName);
}

void PutIniEntries(const std::vector<IniChange>& changes, const std::string& fileName) {
    for (const IniChange& c : changes) {
        if (!IniNameIsValid(c.section, true) || !IniNameIsValid(c.entry, false)) return;
        if (c.value && !ValueIsValid(*c.value)) return;
    }
    std::string path = WriteTarget(Resolve(fileName));
    MakeDirectories(Directory(path));

    // The lock is held from reading the file to replacing it, so that no writer works on a
    // state another writer has already replaced.
    Fd lock(::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (lock.fd < 0) return;
    while (::flock(lock.fd, LOCK_EX) != 0) {
        if (errno != EINTR) return;
    }

    // The cached parse serves when the file is, by its identity, the one it was made from.
    std::shared_ptr<const ini::Document> current;
    Identity id;
    Ownership ownership;
    ReadResult read = Load(path, current, id, ownership);
    if (read == ReadResult::Failed) return;
    if (read == ReadResult::Read && ::access(path.c_str(), W_OK) != 0) return;
    auto doc = std::make_shared<ini::Document>(current ? *current : ini::Document::Parse(""));
    bool changed = false;
    for (const IniChange& c : changes)
        changed |= c.value ? doc->Set(c.section, c.entry, *c.value) : doc->Remove(c.section, c.entry);
    if (!changed) return;
    std::string written = doc->Serialize();
    RemoveLeftoverTemporaries(path);
    if (!ReplaceFile(path, written, ownership, id)) return;
    // The cache keeps the parse of the text as written, not the edited copy: the next writer
    // copies it, and an edited copy carries every replaced line along.
    auto parsed = std::make_shared<ini::Document>(ini::Document::Parse(written));
    parsed->IndexEntries();
    Parsed().Store(path, id, std::move(written), std::move(parsed));
}

}  // namespace rt
