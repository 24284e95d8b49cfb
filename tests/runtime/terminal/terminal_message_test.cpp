// The message box and the framework's message dialog with the history list, in a terminal.
#include "../history_sequence.h"
#include "runtime/messagebox.h"
#include "typed_terminal.h"

namespace {

using namespace keys;

rt::ButtonCode answer{};

void ShowTheHistory() { answer = ShowTwoMessagesInTheHistory(rt::ButtonOk + rt::ButtonHelp, rt::ButtonOk); }

}  // namespace

TEST_F(TerminalTest, TheBoxShowsExactlyTheRequestedButtonsAndReturnsThePressedOne) {
    struct Case {
        rt::ButtonSet buttons;
        rt::ButtonCode defaultButton;
        std::string row;  // the buttons as shown, the default marked
        std::string keys;
        rt::ButtonCode expected;
    } cases[] = {
        {rt::ButtonYes + rt::ButtonNo, rt::ButtonNo, "[ Yes ] < No >", "y", rt::ButtonYes},
        {rt::ButtonYes + rt::ButtonNo + rt::ButtonCancel, rt::ButtonYes, "< Yes > [ No ] [ Cancel ]", Escape,
         rt::ButtonCancel},
        {rt::ButtonAbort + rt::ButtonRetry + rt::ButtonIgnore, rt::ButtonRetry, "[ Abort ] < Retry > [ Ignore ]",
         Alt('i'), rt::ButtonIgnore},
        {rt::ButtonAbort + rt::ButtonRetry + rt::ButtonIgnore, rt::ButtonRetry, "[ Abort ] < Retry > [ Ignore ]",
         Escape, rt::ButtonRetry},  // no Cancel, No or Ok: Escape, like the close box, answers the default
        {rt::ButtonOk + rt::ButtonYes, rt::ButtonYes, "[ OK ] < Yes >", Escape, rt::ButtonOk},  // never the Yes
        {rt::ButtonOk + rt::ButtonHelp + rt::ButtonSet::FromBits(256), rt::ButtonOk, "< OK > [ Help ]", Right + Enter,
         rt::ButtonHelp},
        {rt::ButtonSet{}, rt::ButtonCode{}, "< OK >", Enter, rt::ButtonOk},
    };
    for (const Case& c : cases) {
        screen->Then(c.keys, [&](const Frame& f) {
            EXPECT_TRUE(f.Has(c.row)) << c.row << "\n" << f.All();
            EXPECT_TRUE(f.Has("Delete the record?")) << f.All();
            EXPECT_EQ(f.RowOf("It cannot be undone."), f.RowOf("Delete the record?") + 1)
                << f.All();  // "|" breaks the line
            EXPECT_TRUE(f.Has(" Question ")) << f.All();
            EXPECT_TRUE(f.Has("(?)")) << f.All();
        });
        EXPECT_EQ(rt::MessageBox("Delete the record?|It cannot be undone.", "Question", rt::StockIcon3, c.buttons,
                                 c.defaultButton),
                  c.expected)
            << c.row;
        EXPECT_TRUE(screen->Done());
    }
}

TEST_F(TerminalTest, TheMessageDialogShowsTheHistoryInItsList) {
    screen
        ->Then(Down,
               [](const Frame& f) {
                   EXPECT_TRUE(f.Has("Errors History")) << f.All();
                   EXPECT_TRUE(f.Has("Message") && f.Has("Category")) << f.All();
                   const int first = f.RowOf("The file could not be opened");
                   EXPECT_GT(first, 0) << f.All();
                   EXPECT_EQ(f.RowOf("The record was changed by another station"), first + 1) << f.All();
                   EXPECT_EQ(f.RowOf("< Ok >"), f.RowOf("[ Help ]")) << f.All();  // only the requested buttons
                   EXPECT_FALSE(f.Has("Button 3")) << f.All();
               })
        .Then(Enter);
    EXPECT_EQ(RunSequence(ShowTheHistory), 0);
    EXPECT_EQ(answer, rt::ButtonOk);
    EXPECT_TRUE(screen->Done());
}
