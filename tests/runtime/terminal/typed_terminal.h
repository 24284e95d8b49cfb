// The terminal screen on a pipe: a test types keys whenever the screen waits for one and reads
// back the frame it drew; the whole program runs in this process, in a fresh configuration folder.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/terminal/terminal.h"
#include "runtime/terminal/terminal_screen.h"

// Keys as an xterm sends them.
namespace keys {
inline const std::string Up = "\x1bOA", Down = "\x1bOB", Right = "\x1bOC", Left = "\x1bOD";
inline const std::string Tab = "\t", BackTab = "\x1b[Z", Enter = "\r", Escape = "\x1b", F7 = "\x1b[18~";
inline std::string Alt(char letter) { return std::string("\x1b") + letter; }
}  // namespace keys

// What the terminal shows: a string per row.
struct Frame {
    std::vector<std::string> rows;
    bool Has(const std::string& text) const { return RowOf(text) >= 0; }
    int RowOf(const std::string& text) const;     // the first row holding the text, -1 for none
    int ColumnOf(const std::string& text) const;  // its column there, -1 for none
    std::string All() const;                      // for failure messages
};

class TypedTerminal : public rt::terminal::TerminalScreen {
public:
    using Look = std::function<void(const Frame& frame)>;
    TypedTerminal(int inputFd, int typeFd) : TerminalScreen(inputFd, "brindleworth"), typeFd_(typeFd) {}

    // Next time the screen waits for a key: `look` at the frame, then type `keys` (each step
    // waits until the keys before it are read; one without keys is followed by the next at once).
    TypedTerminal& Then(const std::string& keys, Look look = {});
    bool Done() const { return steps_.empty() && ranOut_ == 0; }
    void HangUp() { typeFd_ = -1; }  // the typing end is closed: nothing more is typed
    Frame Shown() const { return Frame{FrameText()}; }

protected:
    void Idle() override;

private:
    struct Step {
        std::string keys;
        Look look;
    };
    std::deque<Step> steps_;
    int typeFd_;
    int ranOut_ = 0;  // waits after the script ended: each gets Escape, so that the program ends
};

// A terminal of 100x30 on a pipe, and the program's configuration in a fresh folder.
class TerminalTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual std::string TermName() const { return "xterm-256color"; }  // the TERM the terminal is described by
    int RunProgram();                                                  // the whole program; sets lastResponse
    void HangUp();                               // closes the terminal's input, as a dropped connection does
    static int RunSequence(void (*sequence)());  // the program's process steps around `sequence`
    std::string SettingsFile() const;
    int TypeFd() const { return pipe_[1]; }  // keys written here reach the screen
    void WriteSettings(const std::string& text) const;

    std::unique_ptr<rt::terminal::Terminal> terminal;
    std::unique_ptr<TypedTerminal> screen;
    static inline int lastResponse = 0;

private:
    int pipe_[2] = {-1, -1};
    std::FILE* in_ = nullptr;
    std::FILE* out_ = nullptr;
    std::string home_, previous_;
};
