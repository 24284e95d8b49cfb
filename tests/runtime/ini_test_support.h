// For tests of settings files: a temporary directory that stands for $XDG_CONFIG_HOME, file
// helpers, and Python's configparser as an independent reader and writer of INI files.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace brwtest {

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Writes the byte `to` at `at` of the file, in place, as an editor that keeps the inode would.
inline void ChangeInPlace(const std::string& file, off_t at, char to) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << file << ": " << std::strerror(errno);
    EXPECT_EQ(::pwrite(fd, &to, 1, at), 1);
    ::close(fd);
}

// Runs a shell command; gives what it printed.
inline std::string RunCommand(const std::string& command) {
    std::string output;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) output.append(buffer, n);
        ::pclose(p);
    }
    return output;
}

// Runs a Python script with arguments; gives what it printed.
inline std::string RunPython(const std::string& script, const std::string& args) {
    return RunCommand("python3 -c '" + script + "' " + args);
}

// Every test gets its own empty configuration home; the user's own is never touched.
class TempConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/brw-settings-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        ::setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    std::string ConfigDir() const { return dir_ + "/config/brindleworth"; }

    std::string dir_;
};

}  // namespace brwtest
