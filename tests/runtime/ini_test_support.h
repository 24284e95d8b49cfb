// For tests of settings files: a temporary directory that stands for $XDG_CONFIG_HOME, file
// helpers, and Python's configparser as an independent reader and writer of INI files.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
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
