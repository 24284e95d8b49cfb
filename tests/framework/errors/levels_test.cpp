/*
 * Raises errors at each severity level from 0 to 255 and checks the result code, the boxes shown
 * and, where the level ends the program, the exit code and stderr text of a child process. Answers
 * to questions are queued on screen before the call, and Raise or Prompt uses them up in that
 * order. Shown boxes pile up in screen, so the tests compare counts or look at the last box.
 * Further tests cover silence, an id without an entry, Prompt with the caller's own buttons, and
 * the texts of the built-in errors.
 */
#include <cstdio>
#include <string>

#include "error_fixture.h"
#include "runtime/errorstate.h"
#include "runtime/messagebox.h"

namespace {

using rt::ButtonNo;
using rt::ButtonOk;
using rt::ButtonYes;

// An entry refers to its texts where they lie, so both strings are globals that outlive the
// manager of each test.
const std::string Text = "Text of %File";
const std::string Title = "A Title";
constexpr uint16_t Id = 1000;

// A headless screen that also writes each box's text on stderr, where a death test can see it.
class EchoingScreen : public rt::HeadlessScreen {
public:
    rt::ButtonCode MessageBox(const std::string& text, const std::string& caption, const std::string& icon,
                              rt::ButtonSet buttons, rt::ButtonCode defaultButton) override {
        // A death test runs in a child process whose Boxes() the parent cannot read, so stderr
        // carries the box text across. It is written before the box is handled, because the
        // process ends once the fatal message has been answered.
        std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
        return HeadlessScreen::MessageBox(text, caption, icon, buttons, defaultButton);
    }
};

class LevelTest : public ErrorManagerTest {
protected:
    void SetUp() override {
        ErrorManagerTest::SetUp();
        context.V.FILENAME = "CUST.DAT";
    }
    // Only 0, 1, 4 and 5 hand control back to the caller; 2, 3 and every level from 6 up end the
    // program, including numbers that have no name of their own.
    bool Fatal(int level) { return level == 2 || level == 3 || level > 5; }
};

TEST_F(LevelTest, EveryLevelHasItsHandlerAndResult) {
    // The fast style forks and runs the statement at once. A style that starts the test program
    // again would repeat this loop from level 0 for each of the 252 fatal levels.
    GTEST_FLAG_SET(death_test_style, "fast");
    for (int level = 0; level <= 255; ++level) {
        SCOPED_TRACE(level);
        manager.DefineEntry(Id, Text, Title, static_cast<fw::Severity>(level), "");
        // The loop does not empty Boxes(), so each branch measures against the count taken just
        // before its own Raise.
        const std::size_t before = screen.Boxes().size();
        if (Fatal(level)) {
            // The echoing screen is created inside the statement, so it exists in the child alone
            // and the fixture's screen stays in use here. The pattern wants two lines in order:
            // the box with its closing sentence, then title and message without it.
            EXPECT_EXIT(
                {
                    EchoingScreen echo;
                    manager.Raise(Id);
                },
                ::testing::ExitedWithCode(fw::FatalExitCode),
                "\\[A Title\\] Text of CUST.DAT  Press OK to end this application\nA Title: Text of CUST.DAT\n");
        } else if (level == 0) {
            EXPECT_EQ(manager.Raise(Id), fw::SeverityNone);
            EXPECT_EQ(screen.Boxes().size(), before);
        } else if (level == 5) {
            EXPECT_EQ(manager.Raise(Id), fw::SeverityInform);
            ASSERT_EQ(screen.Boxes().size(), before + 1);
            const auto box = screen.Boxes().back();
            EXPECT_EQ(box.text, "Text of CUST.DAT");
            EXPECT_EQ(box.caption, Title);
            EXPECT_EQ(box.icon, rt::StockIcon4);
            EXPECT_EQ(box.buttons, ButtonOk);
        } else {  // 1 and 4: a question
            // The first Raise takes Yes and returns SeverityNone, the second takes No and returns
            // SeverityDeclined; levels 1 and 4 must not differ in this.
            screen.Answer(ButtonYes).Answer(ButtonNo);
            EXPECT_EQ(manager.Raise(Id), fw::SeverityNone);
            EXPECT_EQ(manager.Raise(Id), fw::SeverityDeclined);
            ASSERT_EQ(screen.Boxes().size(), before + 2);
            const auto box = screen.Boxes().back();
            EXPECT_EQ(box.text, "Text of CUST.DAT");
            EXPECT_EQ(box.icon, rt::StockIcon3);
            EXPECT_EQ(box.buttons, ButtonYes + ButtonNo);
            EXPECT_EQ(box.defaultButton, ButtonYes);
        }
        // Every pass defines the same id, so the entry of this level is removed before the next
        // one is added.
        manager.DeleteEntry(Id);
    }
}

TEST_F(LevelTest, SilenceAnswersQuestionsWithYesButFatalStillEnds) {
    manager.SetSilent(true);
    // SeverityDeclined serves here as the entry's level, where it stands for a question. No answer
    // is queued: silence has to supply the default Yes, which comes back as SeverityNone.
    manager.DefineEntry(Id, Text, Title, fw::SeverityDeclined, "");
    EXPECT_EQ(manager.Raise(Id), fw::SeverityNone);
    EXPECT_EQ(manager.Raise(5), fw::SeverityInform);
    EXPECT_TRUE(screen.Boxes().empty());
    // The message reaches stderr whole, not its title alone.
    EXPECT_EXIT(manager.Raise(12), ::testing::ExitedWithCode(fw::FatalExitCode),
                "File Creation Error: Error: \\(.*\\) creating .*\n");
}

TEST_F(LevelTest, AnIdWithoutEntryShowsNothingAndBecomesAnEmptyError) {
    // Id 10 leaves a filled error behind, so that blank fields after id 4242 prove the buffer was
    // emptied and not merely never filled. The unknown id still counts as the current error, which
    // moves 10 to PREVERRORID.
    manager.Raise(10);
    EXPECT_EQ(manager.Raise(4242), fw::SeverityNone);
    EXPECT_EQ(screen.Boxes().size(), 1u);  // only the question of id 10
    EXPECT_EQ(V().PREVERRORID, 10);
    EXPECT_EQ(V().ERRORBUFFER.ID, 0);
    EXPECT_EQ(V().ERRORBUFFER.TITLE, "");
    EXPECT_EQ(V().ERRORBUFFER.MESSAGE, "");
    EXPECT_EQ(V().ERRORBUFFER.FATALITY, fw::SeverityNone);
    EXPECT_EQ(V().ERRORBUFFER.CATEGORY, "");
}

// Raising id 12 ends the process, as the silence test above shows; Prompt with the same id just
// asks and returns the button pressed.
TEST_F(LevelTest, PromptUsesTheCallersButtonsWhateverTheLevel) {
    screen.Answer(rt::ButtonCancel);
    EXPECT_EQ(manager.Prompt(12, ButtonYes + ButtonNo + rt::ButtonCancel, rt::ButtonCancel), rt::ButtonCancel);
    ASSERT_EQ(screen.Boxes().size(), 1u);
    const auto box = screen.Boxes().back();
    EXPECT_EQ(box.caption, "File Creation Error");
    // No runtime error has been saved, so the error text shrinks to an empty description followed
    // by " (0)", which the message puts in brackets of its own.
    EXPECT_EQ(box.text, "Error: ( (0)) creating CUST.DAT.");
    EXPECT_EQ(box.icon, rt::StockIcon3);
    EXPECT_EQ(box.buttons, ButtonYes + ButtonNo + rt::ButtonCancel);
    EXPECT_EQ(box.defaultButton, rt::ButtonCancel);
    EXPECT_EQ(manager.CurrentErrorId(), 12);
}

// The two Raise calls leave 10 as the current and 3 as the previous error. Had the silent Prompt
// loaded id 37, these would read 37 and 10.
TEST_F(LevelTest, SilentPromptReturnsTheDefaultAndKeepsTheCurrentError) {
    manager.Raise(3);
    manager.Raise(10);
    manager.SetSilent(true);
    EXPECT_EQ(manager.Prompt(37, ButtonYes + ButtonNo, ButtonNo), ButtonNo);
    EXPECT_EQ(manager.CurrentErrorId(), 10);
    EXPECT_EQ(V().PREVERRORID, 3);
}

TEST_F(ErrorManagerTest, QuestionTenAsksWhetherToCancel) {
    screen.Answer(ButtonYes).Answer(ButtonNo);
    EXPECT_EQ(manager.Raise(10), fw::SeverityNone);
    EXPECT_EQ(manager.Raise(10), fw::SeverityDeclined);
    const auto box = screen.Boxes().back();
    EXPECT_EQ(box.text, "Are you sure you want to cancel?");
    EXPECT_EQ(box.caption, "Changes will be lost!");
    EXPECT_EQ(box.buttons, ButtonYes + ButtonNo);
    EXPECT_EQ(box.defaultButton, ButtonYes);
}

// Every built-in id reaches the user with its title and its text filled in.
TEST_F(ErrorManagerTest, EveryBuiltinIdShowsItsTitleAndExpandedText) {
    GTEST_FLAG_SET(death_test_style, "fast");
    context.V.FILENAME = "CUST.DAT";
    context.V.FIELDNAME = "?Name";
    context.V.KEYNAME = "KeyByName";
    context.V.MESSAGETEXT = "detail";
    // All entries are copied out before the first Raise, so the second loop does not depend on
    // where Raise leaves the position and buffer of ERRORS.
    std::vector<fw::ErrorEntry> entries;
    for (std::size_t i = 1; i <= manager.ERRORS->Records(); ++i) {
        manager.ERRORS->Get(i);
        entries.push_back(manager.ERRORS->buffer);
    }
    for (const fw::ErrorEntry& entry : entries) {
        SCOPED_TRACE(entry.ID);
        // Set anew for each id, so that every text quoting the runtime error reads "Access Denied
        // (5)" whatever the previous Raise left behind.
        rt::SetErrorCode(5);
        const uint16_t id = static_cast<uint16_t>(entry.ID);
        if (entry.FATALITY == fw::SeverityFatal || entry.FATALITY == fw::SeverityInternal) {
            // "[^%]*" does here what the search for '%' does below: a placeholder left between
            // title and closing sentence breaks the match.
            EXPECT_EXIT(
                {
                    EchoingScreen echo;
                    manager.Raise(id);
                },
                ::testing::ExitedWithCode(fw::FatalExitCode),
                "\\[" + std::string(entry.TITLE) + "\\] [^%]*Press OK to end this application\n");
            // The fatal box was shown in the child process, so there is none in screen to look at.
            continue;
        }
        manager.Raise(id);
        const auto box = screen.Boxes().back();
        EXPECT_EQ(box.caption, entry.TITLE);
        EXPECT_EQ(box.text.find('%'), std::string::npos) << box.text;
    }
    // Returns the text of the first box with this caption, or an empty string when there is none,
    // which then fails the comparison.
    auto shown = [&](const std::string& caption) {
        for (const auto& box : screen.Boxes())
            if (box.caption == caption) return box.text;
        return std::string();
    };
    EXPECT_EQ(shown("File Load Error"), "CUST.DAT File Load Error.  Error: Access Denied (5).");
    EXPECT_EQ(shown("Auto Increment Error"),
              "Attempts to automatically number this record have failed.|File: CUST.DAT|Key: KeyByName|Error: "
              "Access Denied (5).|Try Again?");
    EXPECT_EQ(shown("Winsock Error"), "detail ");
    EXPECT_EQ(shown("Report Writer Error"), "Poorly Formed Comment String \"detail\" at Position ?Name.");
}

}  // namespace
