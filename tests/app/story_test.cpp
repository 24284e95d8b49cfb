// The application as a user goes through it, on the headless screen.
#include <gtest/gtest.h>

#include "program_fixture.h"
#include "runtime/window.h"

using H = rt::HeadlessScreen;

namespace {

constexpr int RadioOf(int method) { return 2 + method; }  // ?METHOD:RADIO1 is control 3
constexpr int EntryOf(int method) { return 4 + 3 * method; }  // 7, 10, 13, 16
constexpr int Ok = 7, Cancel = 8, Group = 2, Sheet = 4, Fee = 19, Done = 20;

}  // namespace

TEST_F(ProgramTest, TheWholeStory) {
    screen.Play({
        H::Look([](rt::Window& w) { EXPECT_EQ(w.caption, "Caption"); }),
        H::Press(Ok),  // no method yet
        H::Look([&](rt::Window& w) {
            EXPECT_EQ(w.caption, "Caption");
            EXPECT_EQ(rt::FOCUS(), Group);
            EXPECT_EQ(screen.OpenedCaptions().size(), 1u);
        }),
        H::Move(50, 60),
        H::Choose(RadioOf(3)),
        H::Press(Ok),
        H::Look([](rt::Window& w) {
            EXPECT_EQ(w.caption, "Data Entry Window");
            EXPECT_EQ(rt::CHOICE(Sheet), 3);
            EXPECT_EQ(rt::FOCUS(), 13);
            EXPECT_TRUE(H::Visible(w, 13));
            EXPECT_FALSE(H::Visible(w, 7));
            EXPECT_EQ(H::Text(w, Fee), "0.00");
        }),
        H::Type(13, "3"),
        H::Look([](rt::Window& w) { EXPECT_EQ(H::Text(w, Fee), "336.00"); }),
        H::Type(Fee, "12"),  // typing into the fee is undone by the next event
        H::Look([](rt::Window& w) { EXPECT_EQ(H::Text(w, Fee), "336.00"); }),
        H::Move(30, 40),
        H::Press(Done),
        H::Look([](rt::Window& w) {
            EXPECT_EQ(w.caption, "Caption");
            EXPECT_EQ(rt::CHOICE(Group), 3);  // radio 3 still chosen
        }),
        H::Press(Ok),
        H::Look([](rt::Window& w) {
            EXPECT_EQ(w.caption, "Data Entry Window");
            EXPECT_EQ(w.x, 30);  // where the first one was left
            EXPECT_EQ(w.y, 40);
            for (int m = 1; m <= 4; ++m) EXPECT_EQ(H::Text(w, EntryOf(m)), "0");
            EXPECT_EQ(H::Text(w, Fee), "0.00");
        }),
        H::CloseBox(),
        H::Look([](rt::Window& w) { EXPECT_EQ(w.caption, "Caption"); }),
        H::Press(Cancel),
    });
    RunProgram();
    EXPECT_EQ(screen.ActionsLeft(), 0u);
    EXPECT_EQ(lastResponse, 2);
    std::string ini = SettingsFile();
    for (const char* line : {"[Main]", "[DataWindow]", "Maximize=No", "Minimize=No", "XPos=50", "YPos=60",
                             "XPos=30", "YPos=40", "[__Dont_Touch_Me__]", "Sectors=0"}) {
        EXPECT_NE(ini.find(line), std::string::npos) << line << " in\n" << ini;
    }
    EXPECT_EQ(ini.find("Width"), std::string::npos);  // no window of this program can be sized

    // A second run opens both windows where the first left them.
    screen.Play({
        H::Look([](rt::Window& w) {
            EXPECT_EQ(w.x, 50);
            EXPECT_EQ(w.y, 60);
        }),
        H::Choose(RadioOf(1)),
        H::Press(Ok),
        H::Look([](rt::Window& w) {
            EXPECT_EQ(w.x, 30);
            EXPECT_EQ(w.y, 40);
            EXPECT_EQ(rt::CHOICE(Sheet), 1);
            EXPECT_EQ(rt::FOCUS(), 7);
        }),
        H::Press(Done),
        H::Press(Cancel),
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
    const Case cases[] = {
        {1, "0", "0.00"},          {1, "1", "0.25"},          {1, "1000", "250.00"},
        {1, "-4", "-1.00"},        {1, "399999", "99,999.75"}, {1, "400000", "##########"},
        {2, "4", "95.00"},         {2, "1", "23.75"},         {2, "-1", "-23.75"},
        {2, "4210", "99,987.50"},  {2, "4211", "##########"},
        {3, "3", "336.00"},        {3, "892", "99,904.00"},   {3, "893", "##########"},
        {4, "10", "80.00"},        {4, "-12499", "-99,992.00"}, {4, "-12500", "##########"},
        {4, "2147483647", "##########"},
    };
    for (const Case& c : cases) {
        screen.Play({
            H::Choose(RadioOf(c.method)),
            H::Press(Ok),
            H::Type(EntryOf(c.method), c.typed),
            H::Look([c](rt::Window& w) {
                EXPECT_EQ(H::Text(w, Fee), c.fee) << "method " << c.method << " quantity " << c.typed;
            }),
            H::Press(Done),
        });
    }
    screen.Then(H::Press(Cancel));
    RunProgram();
    EXPECT_EQ(screen.ActionsLeft(), 0u);
}

TEST_F(ProgramTest, TextTheEntryCannotReadIsRefusedAndTheFeeKeepsMatchingTheQuantity) {
    screen.Play({H::Choose(RadioOf(2)), H::Press(Ok), H::Type(10, "4")});
    for (const char* odd : {"abc", "1 2", "--3", "1.5", "1e5", "99999999999999", "4-", "+-1"}) {
        screen.Play({
            H::Type(10, odd),
            H::Look([odd](rt::Window& w) {
                // Refused: the entry shows the quantity again, still 4, and the fee its 95.00.
                EXPECT_EQ(H::Text(w, 10), "4") << odd;
                EXPECT_EQ(H::Text(w, Fee), "95.00") << odd;
            }),
        });
    }
    screen.Play({
        H::Type(10, " "),  // a cleared entry reads as 0
        H::Look([](rt::Window& w) { EXPECT_EQ(H::Text(w, Fee), "0.00"); }),
    });
    screen.Play({
        H::Type(10, "1,000"),
        H::Look([](rt::Window& w) { EXPECT_EQ(H::Text(w, Fee), "23,750.00"); }),
        H::Press(Done),
        H::Press(Cancel),
    });
    RunProgram();
    EXPECT_EQ(screen.ActionsLeft(), 0u);
}
