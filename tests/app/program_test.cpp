/*
 * Runs the whole program on a scripted headless screen and checks how it ends, what its shut-down
 * writes and which variables a second thread sees. The fixture tests queue their screen actions
 * with screen.Then before RunProgram, which plays them. The remaining tests need no screen: they
 * read the module table through app::Header, run its thread-end steps by starting and joining a
 * thread, or hand rt::sysinit no header.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <atomic>
#include <cstdio>

#include "app/Brindleworth001/window_controls.h"
#include "framework/program/program.h"
#include "program_fixture.h"
#include "runtime/files.h"
#include "runtime/threads.h"

using H = rt::HeadlessScreen;

TEST_F(ProgramTest, CancelAndTheCloseBoxBothEndTheProgramWithResponseCancelled) {
    for (auto close : {H::Press(app001::main_controls::Cancel), H::CloseBox()}) {
        // Queued before the run, since RunProgram returns only once the program has ended.
        screen.Then(close);
        EXPECT_EQ(RunProgram(), 0);
        EXPECT_EQ(lastResponse, 2);
        EXPECT_EQ(screen.OpenedCaptions().back(), "Caption");
    }
    // Shut-down wrote the settings: the main window's placement and the sectors list.
    std::string ini = SettingsFile();
    EXPECT_NE(ini.find("[Main]"), std::string::npos);
    EXPECT_NE(ini.find("[__Dont_Touch_Me__]"), std::string::npos);
    EXPECT_NE(ini.find("Sectors=0"), std::string::npos);
}

TEST_F(ProgramTest, EveryThreadGetsItsOwnVariablesFromTheThreadSteps) {
    // Both start at -1, so a thread that never ran cannot pass for one that read 0.
    std::atomic<int> otherResponse{-1}, otherPending{-1};
    std::string otherProcedure;
    // No closing action is queued behind this look; the program still ends as cancelled, which
    // replaces the 9 set here.
    screen.Then(H::Look([&](rt::Window&) {
        // While Main runs: a thread started now has its own variables, set to 0 by the steps.
        app::LastResponse() = static_cast<fw::Response>(9);
        std::thread t = rt::StartThread([&] {
            otherResponse = static_cast<int>(app::LastResponse());
            otherPending = static_cast<int>(app::PendingRequest());
            app::LastResponse() = static_cast<fw::Response>(7);
            otherProcedure = fw::Errors().CurrentProcedure();
        });
        // The join comes before any result is read: otherProcedure is a plain string with no lock
        // of its own.
        t.join();
        EXPECT_EQ(app::LastResponse(), static_cast<fw::Response>(9));
        EXPECT_EQ(fw::Errors().CurrentProcedure(), "Main");
    }));
    RunProgram();
    EXPECT_EQ(otherResponse.load(), 0);
    EXPECT_EQ(otherPending.load(), 0);
    EXPECT_EQ(otherProcedure, "");  // no procedure runs on that thread
    EXPECT_EQ(lastResponse, 2);
}

TEST(ModuleTable, TheMainModuleFirstAndFiveModulesWithTheirSteps) {
    // Which of ProcessStart, ProcessEnd, ThreadStart, ThreadEnd and Link each module has.
    const std::string expected[app::ModuleCount] = {"SESE-", "SESE-", "---E-", "SE---", "SE--L"};
    ASSERT_EQ(app::Header().moduleCount, app::ModuleCount);
    for (std::size_t i = 0; i < app::ModuleCount; ++i) {
        const rt::ModuleEntry& m = app::Header().modules[i];
        std::string steps{m.ProcessStartStep ? 'S' : '-', m.ProcessEndStep ? 'E' : '-', m.ThreadStartStep ? 'S' : '-',
                          m.ThreadEndStep ? 'E' : '-', m.LinkStep ? 'L' : '-'};
        EXPECT_EQ(steps, expected[i].empty() ? "-----" : expected[i]) << "module " << i + 1;
    }
}

TEST(ModuleTable, AThreadsOwnTextFilesAreDestroyedAtItsEnd) {
    ASSERT_EQ(rt::sysinit(0, &app::Header(), 0), 1);
    char name[] = "/tmp/brw-thread-file-XXXXXX";
    // mkstemp also opens the file; only its name is needed here.
    close(mkstemp(name));
    int handles[2] = {-1, -1};
    rt::StartThread([&] {
        rt::FileDef** files[2] = {&app::ThreadFileAccessText(), &app::ThreadFrameworkText()};
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(*files[i], nullptr);  // no thread has them until something creates them
            *files[i] = new rt::FileDef{.name = name, .driver = rt::ASCII()};
            rt::FILE_OPEN(**files[i], rt::OpenReadWrite);
            // The number is kept outside the thread because the FileDef does not outlive it.
            handles[i] = (*files[i])->handle;
        }
    }).join();
    // Checked right after the join: a descriptor number that has been closed may be handed out
    // again by the next open.
    for (int handle : handles) {
        ASSERT_GE(handle, 0);
        EXPECT_EQ(fcntl(handle, F_GETFD), -1) << handle;  // closed by the thread-end steps
    }
    std::remove(name);
}

TEST(Entry, ARefusedHeaderEndsWithoutRunningAnything) {
    EXPECT_EQ(rt::sysinit(0, nullptr, 0), 0);
    EXPECT_EQ(app::ModuleCount, app::Header().moduleCount);
}
