#include <gtest/gtest.h>

#include <atomic>

#include "app/globals.h"
#include "program_fixture.h"
#include "runtime/threads.h"

using H = rt::HeadlessScreen;

TEST_F(ProgramTest, CancelAndTheCloseBoxBothEndTheProgramWithResponseCancelled) {
    for (auto close : {H::Press(8), H::CloseBox()}) {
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
    std::atomic<int> otherResponse{-1}, otherPending{-1};
    std::string otherProcedure;
    screen.Then(H::Look([&](rt::Window&) {
        // While Main runs: a thread started now has its own variables, set to 0 by the steps.
        app::LastResponse() = 9;
        std::thread t = rt::StartThread([&] {
            otherResponse = app::LastResponse();
            otherPending = app::PendingRequest();
            app::LastResponse() = 7;
            otherProcedure = app::GlobalErrors().CurrentProcedure();
        });
        t.join();
        EXPECT_EQ(app::LastResponse(), 9);
        EXPECT_EQ(app::GlobalErrors().CurrentProcedure(), "Main");
    }));
    RunProgram();
    EXPECT_EQ(otherResponse.load(), 0);
    EXPECT_EQ(otherPending.load(), 0);
    EXPECT_EQ(otherProcedure, "");  // no procedure runs on that thread
    EXPECT_EQ(lastResponse, 2);
}

TEST(Entry, ARefusedHeaderEndsWithoutRunningAnything) {
    EXPECT_EQ(rt::sysinit(0, nullptr, 0), 0);
    EXPECT_EQ(app::ModuleCount, app::Header().moduleCount);
}
