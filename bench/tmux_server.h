// A tmux server of a benchmark's own, with one session "main" of one pane, driven through one
// control-mode client (tmux -C): a command costs a line on a pipe, not a new tmux process, so a
// pane can be polled finely. The server's socket is in a directory of its own; the server is
// stopped, and the directory removed, on destruction.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

extern char** environ;

namespace bench {

class TmuxServer {
public:
    // A pane of `columns`×`rows` in a UTF-8 locale, with XDG_CONFIG_HOME a fresh directory of its
    // own; the pane stays when what runs in it ends.
    TmuxServer(int columns, int rows) {
        char pattern[] = "/tmp/brw-tmux-bench-XXXXXX";
        if (!mkdtemp(pattern)) return;
        home_ = pattern;
        socket_ = home_ + "/tmux";
        const std::string size = " -x " + std::to_string(columns) + " -y " + std::to_string(rows);
        if (std::system(("tmux -S " + socket_ + " -f /dev/null new-session -d -s main" + size +
                         " -e LANG=C.UTF-8 -e XDG_CONFIG_HOME=" + home_ + " 'sleep 3600' 2>/dev/null")
                            .c_str()) != 0)
            return;
        ready_ = Attach() && Run("set -g remain-on-exit on");
    }
    ~TmuxServer() {
        if (to_ && from_) {
            Run("kill-server");
            // Read on to the end: the server ends the client, and then itself, only once the
            // client's last notifications are delivered; a closed pipe would leave both waiting.
            while (std::fgetc(from_) != EOF) {
            }
        }
        if (to_) std::fclose(to_);
        if (from_) std::fclose(from_);
        if (client_ > 0) waitpid(client_, nullptr, 0);
        if (!home_.empty()) std::filesystem::remove_all(home_);
    }
    TmuxServer(const TmuxServer&) = delete;
    TmuxServer& operator=(const TmuxServer&) = delete;

    bool Ready() const { return ready_; }

    // Runs one tmux command; what it printed goes to `output`. False when it failed.
    bool Run(const std::string& command, std::string* output = nullptr) {
        if (!to_ || !from_) return false;
        std::fprintf(to_, "%s\n", command.c_str());
        std::fflush(to_);
        return Reply(output);
    }

private:
    // The control client, its standard input and output on two pipes; it leaves the window's size
    // alone and sends no pane output.
    bool Attach() {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0) return false;
        if (pipe2(out, O_CLOEXEC) != 0) {
            close(in[0]);
            close(in[1]);
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const char* argv[] = {"tmux",   "-S", socket_.c_str(), "-f", "/dev/null", "-C",
                              "attach", "-f", "no-output",     "-t", "main",      nullptr};
        if (posix_spawnp(&client_, "tmux", &actions, nullptr, const_cast<char* const*>(argv), environ) != 0)
            client_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        to_ = fdopen(in[1], "w");
        from_ = fdopen(out[0], "r");
        return client_ > 0 && Reply(nullptr);  // the attach's own reply
    }

    // Reads the reply block of one command (notifications come only outside a block).
    bool Reply(std::string* output) {
        std::string line;
        bool inBlock = false;
        while (ReadLine(line)) {
            if (!inBlock) {
                inBlock = line.rfind("%begin ", 0) == 0;
                continue;
            }
            if (line.rfind("%end ", 0) == 0) return true;
            if (line.rfind("%error ", 0) == 0) return false;
            if (output) *output += line + "\n";
        }
        return false;
    }

    bool ReadLine(std::string& line) {
        line.clear();
        for (int c; (c = std::fgetc(from_)) != EOF;) {
            if (c == '\n') return true;
            line += static_cast<char>(c);
        }
        return false;
    }

    std::string socket_;
    std::string home_;
    pid_t client_ = 0;
    std::FILE* to_ = nullptr;
    std::FILE* from_ = nullptr;
    bool ready_ = false;
};

}  // namespace bench
