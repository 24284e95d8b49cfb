// GETINI and IniEntryNames through a cache of the files' texts that is checked against the file on
// every read (a stat, and within a timestamp tick the file's watch); a writer takes its parsed
// form from it and leaves what it wrote in it (ini_write.cpp).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "runtime/file_watch.h"
#include "runtime/ini_cache_p.h"
#include "runtime/ini_document.h"
#include "runtime/settings.h"

namespace rt::ini {

namespace {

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
    std::optional<TextLookup> text;
    std::unique_ptr<Document> doc;
    FileWatch::Mark mark;

    bool Held() const { return text || doc; }
    // Whether it holds `t` as the file's text.
    bool Holds(std::string_view t) const { return doc ? doc->Writes(t) : text->Text() == t; }
    std::optional<std::string> Find(std::string_view section, std::string_view entry) {
        return doc ? doc->Find(section, entry) : text->Find(section, entry);
    }
    std::vector<std::string> Names(std::string_view section) {
        return doc ? doc->Names(section) : text->Names(section);
    }
    // The parsed form, for a writer to edit; the item holds no text until the writer stores it or
    // gives it back.
    std::unique_ptr<Document> TakeParsed() {
        if (!doc) {
            doc = std::make_unique<Document>(Document::Parse(std::move(*text).TakeText()));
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
        if (it == files_.end() || !it->second.Held() || !it->second.Holds(text)) {
            it = Put(path, {id, seen, TextLookup(std::move(text)), nullptr, mark});
        } else {
            watch_.Forget(it->second.mark);
            it->second.id = id;
            it->second.seen = seen;
            it->second.mark = mark;
        }
        use(it->second);
    }
    // The file as this process just wrote it, parsed as `doc`, with the mark WatchWritten
    // took on the new inode. The writer's own rename and close came after that mark: when the
    // watches heard nothing else, the mark vouches for the text from here on; else the next read
    // within its tick reads the file, and watches it.
    void Store(const std::string& path, const Identity& id, timespec seen, std::unique_ptr<Document> doc,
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
    void GiveBack(const std::string& path, std::unique_ptr<Document> doc) {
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
    // A watch is had only on a local file system: Watch asked, or kept one on this inode, which
    // its file system, still mounted while the watch lives, holds.
    id.local = mark.watch >= 0 || LocalFileSystem(file.fd);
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

// One entry of the file, looked up in its text unless a write has parsed it already.
ReadResult LookUp(const std::string& path, std::string_view section, std::string_view entry,
                  std::optional<std::string>& value) {
    Ownership ownership;
    return UseFile(
        path, ownership, [&](Item& item) { value = item.Find(section, entry); }, true);
}

}  // namespace

timespec CoarseNow() {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &t);
    return t;
}

ReadResult Stat(const std::string& path, Identity& id, Ownership& ownership) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return (errno == ENOENT || errno == ENOTDIR) ? ReadResult::Absent : ReadResult::Failed;
    if (!S_ISREG(st.st_mode)) return NotRegular(st);
    id = Identity::Of(st);
    ownership = {static_cast<mode_t>(st.st_mode & 07777), st.st_uid, st.st_gid};
    return ReadResult::Read;
}

ReadResult TakeParsed(const std::string& path, std::unique_ptr<Document>& doc, Ownership& ownership) {
    return UseFile(path, ownership, [&](Item& item) { doc = item.TakeParsed(); });
}

void GiveBack(const std::string& path, std::unique_ptr<Document> doc) { Parsed().GiveBack(path, std::move(doc)); }

FileWatch::Mark WatchWritten(const std::string& path, int fd) { return Parsed().WatchWritten(path, fd); }

void Forget(const FileWatch::Mark& mark) { Parsed().Forget(mark); }

void Store(const std::string& path, const Identity& id, timespec seen, std::unique_ptr<Document> doc,
           const FileWatch::Mark& mark) {
    Parsed().Store(path, id, seen, std::move(doc), mark);
}

}  // namespace rt::ini

namespace rt {

std::string GETINI(const std::string& section, const std::string& entry, const std::string& defaultText,
                   const std::string& fileName) {
    if (fileName.empty()) return GETINI(section, entry, defaultText, DefaultIniFile());
    if (!IniNameIsValid(section, true) || !IniNameIsValid(entry, false)) return defaultText;
    std::optional<std::string> value;
    if (ini::LookUp(fileName, section, entry, value) != ini::ReadResult::Read) return defaultText;
    return value ? std::move(*value) : defaultText;
}

std::vector<std::optional<std::string>> GetIniEntries(const std::string& section,
                                                      const std::vector<std::string>& entries,
                                                      const std::string& fileName) {
    if (fileName.empty()) return GetIniEntries(section, entries, DefaultIniFile());
    std::vector<std::optional<std::string>> values(entries.size());
    if (!IniNameIsValid(section, true)) return values;
    ini::Ownership ownership;
    ini::UseFile(
        fileName, ownership,
        [&](ini::Item& item) {
            for (std::size_t i = 0; i < entries.size(); ++i) {
                if (IniNameIsValid(entries[i], false)) values[i] = item.Find(section, entries[i]);
            }
        },
        true);
    return values;
}

std::vector<std::string> IniEntryNames(const std::string& section, const std::string& fileName) {
    std::vector<std::string> names;
    if (!IniNameIsValid(section, true)) return names;
    ini::Ownership ownership;
    ini::UseFile(
        ini::Resolve(fileName), ownership, [&](ini::Item& item) { names = item.Names(section); }, true);
    return names;
}

}  // namespace rt
