// The INI files the settings benchmarks read and write, and the operations that more than one
// benchmark program does with them.
#pragma once

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// The entry every read of a file of `entries` entries looks up: one in its middle section.
inline std::string SectionOf(int entries) { return "Section" + std::to_string(entries / 20); }
inline const std::string LookedUpEntry = "Entry5";

// Writes `entries` entries in sections of ten under a first comment line whose digit Touch flips.
inline void WriteIniFile(const std::string& path, int entries) {
    std::ofstream out(path, std::ios::trunc);
    out << "; generation 0\n";
    for (int s = 0; s * 10 < entries; ++s) {
        out << "[Section" << s << "]\n";
        for (int e = 0; e < 10; ++e) out << "Entry" << e << "=value-" << s << "-" << e << "\n";
        out << "\n";
    }
}

// Changes the file on disk as another program would (its text and its modification time), its
// entries left as they are.
inline void Touch(const std::string& path) {
    static char digit = '0';
    digit = digit == '0' ? '1' : '0';
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    if (::pwrite(fd, &digit, 1, 13) != 1) digit = '?';
    ::close(fd);
}

// The entries a round of `count` reads looks up in a file of `entries` entries: one in its middle
// section for a single read, otherwise spread over the file, each in another section.
inline std::vector<std::pair<std::string, std::string>> Lookups(int entries, int count) {
    if (count == 1) return {{SectionOf(entries), LookedUpEntry}};
    std::vector<std::pair<std::string, std::string>> lookups;
    const int sections = (entries + 9) / 10;
    for (int i = 1; i <= count; ++i)
        lookups.emplace_back("Section" + std::to_string(sections * i / (count + 1)), "Entry" + std::to_string(i % 10));
    return lookups;
}

// The whole file, read with one open, read and close; "" when it cannot be read.
inline std::string ReadWhole(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "";
    struct stat st;
    std::string text;
    if (::fstat(fd, &st) == 0) text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t filled = 0;
    while (filled < text.size()) {
        ssize_t n = ::read(fd, text.data() + filled, text.size() - filled);
        if (n <= 0) break;
        filled += static_cast<std::size_t>(n);
    }
    ::close(fd);
    text.resize(filled);
    return text;
}

// The entry's value in the text, found with memmem for the section and then the entry; "" when
// absent.
inline std::string FindEntry(const std::string& text, const std::string& section, const std::string& entry) {
    const std::string header = "[" + section + "]\n", key = "\n" + entry + "=";
    const char* end = text.data() + text.size();
    auto* at = static_cast<const char*>(::memmem(text.data(), text.size(), header.data(), header.size()));
    if (!at) return "";
    at += header.size() - 1;
    at = static_cast<const char*>(::memmem(at, static_cast<std::size_t>(end - at), key.data(), key.size()));
    if (!at) return "";
    at += key.size();
    auto* line = static_cast<const char*>(::memchr(at, '\n', static_cast<std::size_t>(end - at)));
    return std::string(at, line ? line : end);
}

// The limit of any reader: the file read whole, the entry found with memmem.
inline std::string LimitRead(const std::string& path, const std::string& section, const std::string& entry) {
    return FindEntry(ReadWhole(path), section, entry);
}

}  // namespace bench
