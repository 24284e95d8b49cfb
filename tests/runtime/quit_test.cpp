// How a quit signal ends the process: each test runs in a child, as a quit is for good.
#include "runtime/quit.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

struct QuitSignal {
    int number;
    const char* name;
};
constexpr QuitSignal QuitSignals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};

}  // namespace

// The signal asks for the quit; once the program has ended normally it ends by that signal, not
// with its own code.
TEST(Quit, ASignalAsksForTheQuitAndTheProcessThenEndsByIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const QuitSignal& s : QuitSignals) {
        EXPECT_EXIT(
            {
                rt::quit::InstallSignalHandlers();
                std::raise(s.number);
                if (!rt::quit::Requested() || rt::quit::Signal() != s.number) std::_Exit(1);
                std::raise(s.number == SIGTERM ? SIGINT : SIGTERM);  // a later one does not change it
                std::fputs("the program ends normally\n", stderr);
                rt::quit::Exit(0);
            },
            ::testing::KilledBySignal(s.number), "the program ends normally")
            << s.name;
    }
}

// A signal the process was started with ignored (nohup, a background job) stays ignored: no quit,
// and the program's own code.
TEST(Quit, ASignalIgnoredAtTheStartStaysIgnored) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const QuitSignal& s : QuitSignals) {
        EXPECT_EXIT(
            {
                std::signal(s.number, SIG_IGN);
                rt::quit::InstallSignalHandlers();
                std::raise(s.number);
                rt::quit::Exit(rt::quit::Requested() || rt::quit::Signal() != 0 ? 1 : 3);
            },
            ::testing::ExitedWithCode(3), "")
            << s.name;
    }
}

// Without a signal, Exit ends with the program's code.
TEST(Quit, WithoutASignalTheProgramsCodeStands) { EXPECT_EXIT(rt::quit::Exit(7), ::testing::ExitedWithCode(7), ""); }
