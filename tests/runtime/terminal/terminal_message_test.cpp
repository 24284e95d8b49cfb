// The message box and the framework's message dialog with the history list, in a terminal.
#include <algorithm>

#include "../history_sequence.h"
#include "runtime/messagebox.h"
#include "typed_terminal.h"

namespace {

using namespace keys;

// Carries the result out of ShowTheHistory, which takes and returns nothing so that RunSequence
// can run it; the last test reads it after the sequence has ended.
rt::ButtonCode answer{};

void ShowTheHistory() { answer = ShowTwoMessagesInTheHistory(rt::ButtonOk + rt::ButtonHelp, rt::ButtonOk); }

// A question of `words` words, numbered so that a test can find each: "w1 w2 ... wN?".
std::string Question(int words) {
    std::string text;
    for (int i = 1; i <= words; ++i) text += (i > 1 ? " w" : "w") + std::to_string(i);
    return text + "?";
}

std::string question;

void AskTheQuestion() { answer = ShowTwoMessagesInTheHistory(rt::ButtonYes + rt::ButtonNo, rt::ButtonYes, question); }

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
                   // The newest message stands above the list, and the list holds both.
                   const int header = f.RowOf("Message");
                   EXPECT_EQ(f.RowOf("The record was changed by another station"), header - 1) << f.All();
                   const int first = f.RowOf("The file could not be opened");
                   EXPECT_EQ(first, header + 1) << f.All();
                   EXPECT_NE(f.rows[first + 1].find("The record was changed by another station"), std::string::npos)
                       << f.All();
                   EXPECT_EQ(f.RowOf("< Ok >"), f.RowOf("[ Help ]")) << f.All();  // only the requested buttons
                   EXPECT_FALSE(f.Has("Button 3")) << f.All();
               })
        .Then(Enter);
    EXPECT_EQ(RunSequence(ShowTheHistory), 0);
    EXPECT_EQ(answer, rt::ButtonOk);
    EXPECT_TRUE(screen->Done());
}

// A long text wraps at 70 columns, a word wider than that across lines: nothing is cut.
TEST_F(TerminalTest, TheBoxWrapsItsTextAndCutsNothing) {
    const std::string path = "/srv/" + std::string(90, 'x') + "/end";
    const std::string text = Question(40) + " " + path + "|Second line.";
    screen->Then(Enter, [&](const Frame& f) {
        for (int i = 1; i <= 40; ++i) {
            EXPECT_TRUE(f.Has(" w" + std::to_string(i) + " ") || f.Has(" w" + std::to_string(i) + "?")) << i << "\n"
                                                                                                        << f.All();
        }
        EXPECT_TRUE(f.Has("/end")) << f.All();
        int xs = 0;
        for (const std::string& row : f.rows) xs += static_cast<int>(std::count(row.begin(), row.end(), 'x'));
        EXPECT_EQ(xs, 90) << f.All();
        EXPECT_EQ(f.RowOf("Second line."), f.RowOf("/end") + 1) << f.All();
        EXPECT_LT(f.RowOf("/end"), f.RowOf("< OK >")) << f.All();
    });
    EXPECT_EQ(rt::MessageBox(text, "Question", rt::StockIcon3, rt::ButtonOk, rt::ButtonOk), rt::ButtonOk);
    EXPECT_TRUE(screen->Done());
}

// However long the question, it reads whole above the history: wrapped at the dialog's width, the
// dialog grown to hold it and its buttons below it, as far as the terminal has rows. Beyond that
// the buttons stay on the terminal.
TEST_F(TerminalTest, TheQuestionReadsWholeWrappedAndTheDialogGrowsToHoldIt) {
    struct Case {
        int words;
        bool whole;  // fits the 30 rows
    } cases[] = {{60, true}, {400, false}};
    for (const Case& c : cases) {
        question = Question(c.words);
        screen->Then(Escape, [&](const Frame& f) {
            const int last = f.RowOf("w" + std::to_string(c.words) + "?");
            const int buttons = f.RowOf("< Yes >");
            EXPECT_GT(buttons, 0) << f.All();
            EXPECT_LT(buttons, 29) << f.All();  // inside the frame, on the terminal
            if (!c.whole) return;
            for (int i = 1; i <= c.words; ++i)
                EXPECT_TRUE(f.Has(" w" + std::to_string(i) + " ") || f.Has(" w" + std::to_string(i) + "?")) << i << "\n"
                                                                                                            << f.All();
            EXPECT_GT(last, f.RowOf("w1 w2"));  // wrapped onto several rows
            EXPECT_LT(last, f.RowOf("Message")) << f.All();
            EXPECT_LT(f.RowOf("Message"), buttons) << f.All();
        });
        EXPECT_EQ(RunSequence(AskTheQuestion), 0);
        EXPECT_EQ(answer, rt::ButtonNo);  // Escape: the safe answer
        EXPECT_TRUE(screen->Done());
    }
}
