// Runs the whole program in this process, in a fresh configuration and working directory.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/modules.h"
#include "app/thread_variables.h"
#include "framework/program/program.h"
#include "runtime/headless/headless_screen.h"
#include "runtime/process.h"

// Gives each test a temporary directory of its own, used as both configuration home and working
// directory, so that settings saved by one test do not reach another.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/brw-program-XXXXXX";
        home_ = mkdtemp(pattern);
        setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(home_);
    }
    void TearDown() override {
        // The process leaves the directory before it is deleted.
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(home_);
    }

    // Runs the program; `lastResponse` is LastResponse as the main sequence leaves it.
    int RunProgram() {
        // Stays 0xFF if the main sequence never returns normally, which tells that case from a
        // stored response.
        lastResponse = 0xFF;
        if (!rt::sysinit(0, &app::Header(), 0)) return -1;
        return rt::sysstart([] {
            fw::MainSequence();
            lastResponse = static_cast<int>(app::LastResponse());
        });
    }

    std::string SettingsFile() const {
        std::ifstream in(home_ + "/brindleworth/brindleworth.ini");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Static so that the lambda without captures can set it.
    static inline int lastResponse = 0;
    rt::HeadlessScreen screen;
    std::string home_;
    std::filesystem::path previous_;
};
