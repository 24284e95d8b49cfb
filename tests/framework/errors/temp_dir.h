// Runs a test inside a fresh temporary directory, where the error log "QOXError.Log" lands.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "brw-errors-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs the string's own writable buffer.
        path_ = mkdtemp(pattern.data());
        previous_ = std::filesystem::current_path();
        // The working directory belongs to the whole process: relative names in every thread now
        // resolve here.
        std::filesystem::current_path(path_);
    }
    ~TempDir() {
        // Leaves the directory before deleting it. Owner rights come back first, since remove_all
        // cannot empty a directory without write access.
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

    // A file that cannot be opened gives no lines.
    static std::vector<std::string> Lines(const std::string& name) {
        std::vector<std::string> lines;
        std::ifstream in(name);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

private:
    std::filesystem::path path_, previous_;
};
