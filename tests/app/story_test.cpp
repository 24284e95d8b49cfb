// The application as a user goes through it, on the headless screen.
#include <gtest/gtest.h>

#include "app/Brindleworth001/window_controls.h"
#include "program_fixture.h"
#include "runtime/window.h"

using H = rt::HeadlessScreen;

namespace {

namespace mc = app001::main_controls;
namespace dc = app001::data_controls;

}  // namespace

// One user's path through both windows, run twice on the same settings. The Look actions run
// inside the program between the user's actions, while the window they check is open.
TEST_F(ProgramTest, TheWholeStory) {
    screen.Play({
        H::Look([](rt::Window& w) { EXPECT_EQ(w.caption, "Caption"); }),
        H::Press(mc::Ok),  // no method yet
        H::Look([&](rt::Window& w) {
            EXPECT_EQ(w.caption, "Caption");
            EXPECT_EQ(rt::FOCUS(), mc::Method);
            // A single opened window shows that OK without a method opened nothing: it only moved
            // the focus to the method group.
            EXPECT_EQ(screen.OpenedCaptions().size(), 1u);
        }),
        H::Move(50, 60),
        H::Choose(mc::MethodRadio(3)),
        H::Press(mc::Ok),
        H::Look([](rt::Window& w) {
            EXPECT_EQ(w.caption, "Data Entry Window");
            // CHOICE and FOCUS name no window and answer for the newest open one, here the data
            // window. Radio 3 has selected tab 3, whose entry has the focus, while the entry of
            // another tab is hidden.
            EXPECT_EQ(rt::CHOICE(dc::Sheet1), 3);
            EXPECT_EQ(rt::FOCUS(), dc::SupvNoseLength);
            EXPECT_TRUE(H::Visible(w, dc::SupvNoseLength));
            EXPECT_FALSE(H::Visible(w, dc::Sqft));
            EXPECT_EQ(H::Text(w, dc::Fee), "0.00");
        }),
        H::Type(dc::SupvNoseLength, "3"),
        H::Look([](rt::Window& w) { EXPECT_EQ(H::Text(w, dc::Fee), "336.00"); }),
        H::Type(dc::Fee, "12"),  // typing into the fee is undone by the next event
        H::Look([](rt::Window& w) { EXPECT_EQ(H::Text(w, dc::Fee), "336.00"); }),
        H::Move(30, 40),
        H::Press(dc::Button1),
        H::Look([](rt::Window& w) {
            EXPECT_EQ(w.caption, "Caption");
            EXPECT_EQ(rt::CHOICE(mc::Method), 3);  // radio 3 still chosen
        }),
        H::Press(mc::Ok),
        H::Look([](rt::Window& w) {
            EXPECT_EQ(w.caption, "Data Entry Window");
            // The placement outlives the window within one run, but the quantities and the fee
            // start again from zero.
            EXPECT_EQ(w.x, 30);  // where the first one was left
            EXPECT_EQ(w.y, 40);
            for (int m = 1; m <= 4; ++m) EXPECT_EQ(H::Text(w, dc::QuantityEntry(m)), "0");
            EXPECT_EQ(H::Text(w, dc::Fee), "0.00");
        }),
        H::CloseBox(),
        H::Look([](rt::Window& w) { EXPECT_EQ(w.caption, "Caption"); }),
        H::Press(mc::Cancel),
    });
    RunProgram();
    // Checks in a Look that never ran would fail silently, so an empty script is what proves that
    // all of them took place.
    EXPECT_EQ(screen.ActionsLeft(), 0u);
    EXPECT_EQ(lastResponse, 2);
    std::string ini = SettingsFile();
    // Each line is looked for anywhere in the file: 50 and 60 come from moving the main window, 30
    // and 40 from moving the data window.
    for (const char* line : {"[Main]", "[DataWindow]", "Maximize=No", "Minimize=No", "XPos=50", "YPos=60", "XPos=30",
                             "YPos=40", "[__Dont_Touch_Me__]", "Sectors=0"}) {
        EXPECT_NE(ini.find(line), std::string::npos) << line << " in\n" << ini;
    }
    EXPECT_EQ(ini.find("Width"), std::string::npos);  // no window of this program can be sized

    // A second run opens both windows where the first left them.
    screen.Play({
        H::Look([](rt::Window& w) {
            // Nothing has moved the window in this run, so the position can only come from the
            // settings file.
            EXPECT_EQ(w.x, 50);
            EXPECT_EQ(w.y, 60);
        }),
        H::Choose(mc::MethodRadio(1)),
        H::Press(mc::Ok),
        H::Look([](rt::Window& w) {
            EXPECT_EQ(w.x, 30);
            EXPECT_EQ(w.y, 40);
            EXPECT_EQ(rt::CHOICE(dc::Sheet1), 1);
            EXPECT_EQ(rt::FOCUS(), dc::Sqft);
        }),
        H::Press(dc::Button1),
        H::Press(mc::Cancel),
    });
    RunProgram();
    EXPECT_EQ(screen.ActionsLeft(), 0u);
}

TEST_F(ProgramTest, TheFeeFollowsTheQuantityForEveryMethod) {
    struct Case {
        int method;
        const char* typed;
        const char* fee;
    };
    // The fee is the quantity times a rate per method: 0.25, 23.75, 112 and 8. The rows sit on
    // both sides of the largest fee that can be shown, with five digits before the point: 892 ×
    // 112 = 99,904.00 fits, 893 × 112 = 100,016.00 turns into hashes. The last row's product is
    // beyond 32 bits and must show as hashes too, not as a wrapped number.
    const Case cases[] = {
        {1, "0", "0.00"},
        {1, "1", "0.25"},
        {1, "1000", "250.00"},
        {1, "-4", "-1.00"},
        {1, "399999", "99,999.75"},
        {1, "400000", "##########"},
        {2, "4", "95.00"},
        {2, "1", "23.75"},
        {2, "-1", "-23.75"},
        {2, "4210", "99,987.50"},
        {2, "4211", "##########"},
        {3, "3", "336.00"},
        {3, "892", "99,904.00"},
        {3, "893", "##########"},
        {4, "10", "80.00"},
        {4, "-12499", "-99,992.00"},
        {4, "-12500", "##########"},
        {4, "2147483647", "##########"},
    };
    for (const Case& c : cases) {
        // This only adds to the script; all cases then run in a single program run. Each case
        // opens the data window afresh and leaves it with Button1, which brings back the main
        // window for the next one.
        screen.Play({
            H::Choose(mc::MethodRadio(c.method)),
            H::Press(mc::Ok),
            H::Type(dc::QuantityEntry(c.method), c.typed),
            H::Look([c](rt::Window& w) {
                EXPECT_EQ(H::Text(w, dc::Fee), c.fee) << "method " << c.method << " quantity " << c.typed;
            }),
            H::Press(dc::Button1),
        });
    }
    // Ends the run from the main window, where the last case has returned to.
    screen.Then(H::Press(mc::Cancel));
    RunProgram();
    EXPECT_EQ(screen.ActionsLeft(), 0u);
}

TEST_F(ProgramTest, TextTheEntryCannotReadIsRefusedAndTheFeeKeepsMatchingTheQuantity) {
    screen.Play({H::Choose(mc::MethodRadio(2)), H::Press(mc::Ok), H::Type(dc::NbrOutlets, "4")});
    // The pointer is captured by value because the Look runs in RunProgram, long after this loop
    // variable is gone.
    for (const char* odd : {"abc", "1 2", "--3", "1.5", "1e5", "99999999999999", "4-", "+-1"}) {
        screen.Play({
            H::Type(dc::NbrOutlets, odd),
            H::Look([odd](rt::Window& w) {
                // Refused: the entry shows the quantity again, still 4, and the fee its 95.00.
                EXPECT_EQ(H::Text(w, dc::NbrOutlets), "4") << odd;
                // A refused text leaves the variable as it was, so the fee is still 4 × 23.75.
                EXPECT_EQ(H::Text(w, dc::Fee), "95.00") << odd;
            }),
        });
    }
    // Blank is accepted, unlike the texts above, so the quantity really changes from 4 to 0 and
    // the fee follows.
    screen.Play({
        H::Type(dc::NbrOutlets, " "),  // a cleared entry reads as 0
        H::Look([](rt::Window& w) { EXPECT_EQ(H::Text(w, dc::Fee), "0.00"); }),
    });
    // A comma between thousands is read as part of the number: 1000 × 23.75 = 23,750.00.
    screen.Play({
        H::Type(dc::NbrOutlets, "1,000"),
        H::Look([](rt::Window& w) { EXPECT_EQ(H::Text(w, dc::Fee), "23,750.00"); }),
        H::Press(dc::Button1),
        H::Press(mc::Cancel),
    });
    RunProgram();
    EXPECT_EQ(screen.ActionsLeft(), 0u);
}
