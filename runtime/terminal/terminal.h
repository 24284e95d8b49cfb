// The terminal the screen draws on: curses opened on a pair of streams, and given back as it was
// on every way out (the end of the program, std::exit, a fatal HALT, a crash, Ctrl+\).
#pragma once

#include <cstdio>

namespace rt::terminal {

class Terminal {
public:
    // `type` null: the TERM of the environment. Open() tells whether curses took the terminal:
    // not for a type terminfo does not know, nor for one that cannot address the cursor.
    Terminal(std::FILE* in, std::FILE* out, const char* type = nullptr);
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool Open() const { return open_; }
    int InputFd() const { return inputFd_; }
    static void Restore();  // idempotent; safe to call from exit paths

private:
    bool open_ = false;
    int inputFd_ = -1;
};

}  // namespace rt::terminal
