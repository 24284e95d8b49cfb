// Running another program from a benchmark: spawned with its output discarded, waited for, its
// exit status and peak resident memory given back.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

struct ProcessRun {
    bool ok = false;   // started and ended with status 0
    long peakKiB = 0;  // the child's peak resident set
};

// A started child process.
class Spawned {
public:
    explicit Spawned(pid_t pid) : pid_(pid) {}
    Spawned(const Spawned&) = delete;
    Spawned& operator=(const Spawned&) = delete;
    ~Spawned() { Wait(); }

    // Waits for the child to end (once).
    ProcessRun Wait() {
        if (pid_ <= 0) return run_;
        int status = 0;
        rusage usage{};
        if (wait4(pid_, &status, 0, &usage) == pid_) {
            run_.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            run_.peakKiB = usage.ru_maxrss;
        }
        pid_ = 0;
        return run_;
    }

private:
    pid_t pid_;
    ProcessRun run_;
};

// Starts the program with its arguments; `environment` entries ("NAME=value") are added to this
// process's own. Null when it cannot be started.
inline std::unique_ptr<Spawned> Spawn(const std::vector<std::string>& args,
                                      const std::vector<std::string>& environment = {}) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env(environment);
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return nullptr;
    return std::make_unique<Spawned>(pid);
}

// Runs the program and waits for it.
inline ProcessRun RunProcess(const std::vector<std::string>& args, const std::vector<std::string>& environment = {}) {
    std::unique_ptr<Spawned> child = Spawn(args, environment);
    return child ? child->Wait() : ProcessRun{};
}

// What a program printed on its standard output, for one that reports its own figure; empty when
// it failed.
inline std::string ProcessOutput(const std::string& command) {
    std::string output;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[256];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) output.append(buffer, n);
        if (::pclose(p) != 0) output.clear();
    }
    return output;
}

}  // namespace bench
