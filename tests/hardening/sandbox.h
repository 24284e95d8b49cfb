// The whole program run in a sandbox directory, in this process or in a forked child that a test
// gives limits, another user or another environment without touching the test process.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/modules.h"
#include "app/thread_variables.h"
#include "framework/program/program.h"
#include "runtime/headless/headless_screen.h"
#include "runtime/process.h"

namespace hardening {

// Exit code of a child whose program ran to its end: 100 + LastResponse (102: cancelled).
inline constexpr int ProgramEnded = 100;
inline constexpr uid_t Nobody = 65534;

// Runs `body` in a child, which ends with the body's result; gives the wait status.
inline int InChild(const std::function<int()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// The exit code of a child that ended by itself; -signal for one that was killed.
inline int Outcome(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? -WTERMSIG(status) : -1000;
}

// Root ignores file permissions; a child that must meet them becomes another user first.
// False when it cannot.
inline bool BecomeUser(uid_t uid) {
    if (::geteuid() != 0) return true;  // an ordinary user meets permissions as it is
    ::setgroups(0, nullptr);
    return ::setgid(uid) == 0 && ::setuid(uid) == 0;
}

// The program with the user's script, in this process: ProgramEnded + LastResponse.
inline int RunProgram(const std::vector<rt::HeadlessScreen::Action>& script) {
    rt::HeadlessScreen screen;
    screen.Play(script);
    static int lastResponse = 0;
    lastResponse = -1;
    if (!rt::sysinit(0, &app::Header(), 0)) return 1;
    int code = rt::sysstart([] {
        fw::MainSequence();
        lastResponse = static_cast<int>(app::LastResponse());
    });
    return code != 0 ? code : ProgramEnded + lastResponse;
}

// A fresh directory that stands for the user's configuration home and working directory,
// open to the user a child may become.
class Sandbox {
public:
    Sandbox() {
        char pattern[] = "/tmp/brw-hardening-XXXXXX";
        dir_ = ::mkdtemp(pattern);
        ::chmod(dir_.c_str(), 0777);
        std::filesystem::create_directories(ConfigDir());
    }
    ~Sandbox() {
        std::error_code ignored;
        std::filesystem::permissions(ConfigDir(), std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(dir_, ignored);
    }
    const std::string& Dir() const { return dir_; }
    std::string ConfigHome() const { return dir_ + "/config"; }
    std::string ConfigDir() const { return ConfigHome() + "/brindleworth"; }
    std::string SettingsFile() const { return ConfigDir() + "/brindleworth.ini"; }
    std::string LogFile() const { return dir_ + "/QOXError.Log"; }
    // Everything in it belongs to `uid`, so that a child running as that user owns its files.
    void GiveTo(uid_t uid) const {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_))
            ::lchown(entry.path().c_str(), uid, uid);
        ::lchown(dir_.c_str(), uid, uid);
    }

private:
    std::string dir_;
};

}  // namespace hardening
