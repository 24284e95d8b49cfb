/*
 * Plays scripted keys into a curses program through a pipe and checks the frames it draws. The
 * fixture opens the terminal on the pipe's read end and gives the write end to the script. Each
 * call of Idle then uses up queued steps until it has typed something, so a test queues its steps
 * before it runs the program.
 */
#include "typed_terminal.h"

#include <curses.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/modules.h"
#include "app/thread_variables.h"
#include "framework/program/program.h"
#include "runtime/process.h"

namespace {

constexpr int Columns = 100, Rows = 30;
// After the script is used up, 19 Escapes are typed to close what is still open; the 20th request
// fails the test instead.
constexpr int MaxRunOuts = 20;

void Type(int fd, const std::string& keys) {
    ASSERT_EQ(write(fd, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

}  // namespace

int Frame::RowOf(const std::string& text) const {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].find(text) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
}

int Frame::ColumnOf(const std::string& text) const {
    const int row = RowOf(text);
    return row < 0 ? -1 : static_cast<int>(rows[static_cast<std::size_t>(row)].find(text));
}

std::string Frame::All() const {
    std::string out;
    for (const std::string& r : rows) out += r + "\n";
    return out;
}

TypedTerminal& TypedTerminal::Then(const std::string& keys, Look look) {
    // The look sees the frame as it stands before this step's own keys are typed, so it checks the
    // effect of the step before.
    steps_.push_back(Step{keys, std::move(look)});
    return *this;
}

void TypedTerminal::Idle() {
    if (typeFd_ < 0) return;
    if (steps_.empty()) {
        ++ranOut_;
        ASSERT_LT(ranOut_, MaxRunOuts) << "the program does not end:\n" << Shown().All();
        Type(typeFd_, keys::Escape);
        return;
    }
    // A step without keys is a look alone: the next step follows on the same frame.
    for (;;) {
        // Taken off the queue before the look runs, because a look may itself queue further steps
        // with Then.
        Step step = std::move(steps_.front());
        steps_.pop_front();
        if (step.look) step.look(Shown());
        if (typeFd_ < 0) return;  // the look hung up
        if (!step.keys.empty() || steps_.empty()) return Type(typeFd_, step.keys);
    }
}

void TerminalTest::SetUp() {
    char pattern[] = "/tmp/brw-terminal-XXXXXX";
    home_ = mkdtemp(pattern);
    setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
    previous_ = std::filesystem::current_path();
    // Set before the program runs, so that its relative paths and its settings land in a directory
    // that TearDown deletes.
    std::filesystem::current_path(home_);
    ASSERT_EQ(pipe(pipe_), 0);
    in_ = fdopen(pipe_[0], "r");
    out_ = std::fopen("/dev/null", "w");
    terminal = std::make_unique<rt::terminal::Terminal>(in_, out_, TermName().c_str());
    ASSERT_TRUE(terminal->Open());
    // Needs the curses screen that Open has set up.
    resizeterm(Rows, Columns);
    meta(stdscr, TRUE);  // a pipe has no 8-bit setting for curses to find, as a terminal has
    screen = std::make_unique<TypedTerminal>(terminal->InputFd(), pipe_[1]);
}

void TerminalTest::TearDown() {
    screen.reset();
    terminal.reset();
    if (in_) std::fclose(in_);
    if (out_) std::fclose(out_);
    if (pipe_[1] >= 0) close(pipe_[1]);
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(home_);
}

void TerminalTest::HangUp() {
    close(pipe_[1]);
    // Keeps TearDown from closing the same descriptor twice.
    pipe_[1] = -1;
    screen->HangUp();
}

int TerminalTest::RunProgram() {
    // Stays 0xFF unless the main sequence returns.
    lastResponse = 0xFF;
    if (!rt::sysinit(0, &app::Header(), 0)) return -1;
    return rt::sysstart([] {
        fw::MainSequence();
        lastResponse = static_cast<int>(app::LastResponse());
    });
}

int TerminalTest::RunSequence(void (*sequence)()) {
    if (!rt::sysinit(0, &app::Header(), 0)) return -1;
    return rt::sysstart(sequence);
}

std::string TerminalTest::SettingsFile() const {
    std::ifstream in(home_ + "/brindleworth/brindleworth.ini");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void TerminalTest::WriteSettings(const std::string& text) const {
    std::filesystem::create_directories(home_ + "/brindleworth");
    std::ofstream(home_ + "/brindleworth/brindleworth.ini") << text;
}
