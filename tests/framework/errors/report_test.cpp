/*
 * Follows a raised error past its plain box: into the line written to QOXError.Log, the record
 * kept in HISTORY and the dialog that lists those records. Each test first sets the switches for
 * logging, silence, history threshold and view level, since these decide which of the three a
 * message reaches. Dialogs are scripted: actions queued with screen.Then run in order once a
 * dialog opens, typically one that reads the window and one that presses a button or closes it.
 * The last test opens two dialogs at once on two threads to show that they share no window state.
 */
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <regex>
#include <string>
#include <thread>

#include "error_fixture.h"
#include "framework/errors/error_module.h"
#include "framework/errors/message_dialog_window.h"
#include "runtime/clock.h"
#include "runtime/messagebox.h"
#include "runtime/threads.h"
#include "runtime/window.h"
#include "temp_dir.h"

namespace {

using rt::HeadlessScreen;

class ReportTest : public ErrorManagerTest {
protected:
    void SetUp() override {
        // The error module is started and linked before the manager is set up; TearDown goes the
        // other way and takes the manager down while the module is still there.
        fw::ErrorModuleProcessStart();
        fw::ErrorModuleLink();
        ErrorManagerTest::SetUp();
    }
    void TearDown() override {
        manager.Teardown();
        fw::ErrorModuleProcessEnd();
    }
    // Records count from 1, and Get loads one into the queue's buffer, so the buffer holds the
    // newest record afterwards.
    std::vector<std::string> History() {
        std::vector<std::string> texts;
        for (std::size_t i = 1; i <= manager.HISTORY->Records(); ++i) {
            manager.HISTORY->Get(i);
            texts.push_back(manager.HISTORY->buffer.TXT.str());
        }
        return texts;
    }
    // Shows what the dialog shows: caption, each visible button's label, the list rows.
    static HeadlessScreen::Action Describe(std::string& into) {
        // The action runs when the dialog opens, not here, and writes through the reference: the
        // caller's string must live until then. It presses nothing, so a test that needs a certain
        // button queues that next.
        return HeadlessScreen::Look([&into](rt::Window& w) {
            into = w.caption + ";";
            // Counting down puts "&Yes" (control 101) before "&No" (control 100), giving for
            // example "Confirm Delete;&Yes,&No,;" ahead of the rows.
            for (int control = 107; control >= 100; --control)
                if (HeadlessScreen::Visible(w, control)) into += HeadlessScreen::Text(w, control) + ",";
            into += ";";
            for (const auto& row : HeadlessScreen::ListRows(w, fw::DialogList)) into += row[0] + "/" + row[1] + "|";
        });
    }
    // A member exists from before SetUp until after TearDown, which covers every write to the log.
    TempDir dir;
};

TEST_F(ReportTest, BySetUpDefaultsAMessageIsShownButNeitherLoggedNorRecorded) {
    EXPECT_EQ(manager.Raise(25), fw::Severity::SeverityInform);
    ASSERT_EQ(screen.Boxes().size(), 1u);
    EXPECT_EQ(screen.Boxes()[0].text, "There are no records available to process.");
    EXPECT_EQ(screen.Boxes()[0].buttons, rt::ButtonCode::ButtonOk);
    EXPECT_EQ(manager.HISTORY->Records(), 0u);
    EXPECT_FALSE(std::filesystem::exists("QOXError.Log"));
}

TEST_F(ReportTest, EachLoggedMessageIsOneLineOfDateAtTimeArrowText) {
    manager.SetLogErrors(true);
    manager.SetSilent(true);
    const std::string today = rt::FormatDate(rt::TODAY(), "D17");
    manager.Raise(25);
    manager.Raise(10);
    const auto lines = TempDir::Lines("QOXError.Log");
    ASSERT_EQ(lines.size(), 2u);
    // regex_match must cover the entire line, so the third group is the message to its last
    // character and nothing may follow it.
    const std::regex form("(.+)@(.+) --> (.*)");
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(lines[0], parts, form)) << lines[0];
    EXPECT_EQ(parts[1], today);
    EXPECT_FALSE(parts[2].str().empty());
    EXPECT_EQ(parts[3], "There are no records available to process.");
    EXPECT_TRUE(lines[1].ends_with(" --> Are you sure you want to cancel?"));
    EXPECT_TRUE(screen.Boxes().empty());
    EXPECT_EQ(manager.STDERRORLOG->USAGE, 0);  // closed again after every line
}

TEST_F(ReportTest, ALineBreakInAFilledInValueStaysInsideItsOneLine) {
    manager.SetLogErrors(true);
    manager.SetSilent(true);
    // A file name may hold line breaks; the second line must not pass for a message of its own.
    context.V.FILENAME = "bad\nname.dat\r\n01/01/2030@00:00:00 --> forged";
    manager.Raise(6);  // "File %File could not be closed.  Error: %ErrorText."
    const auto lines = TempDir::Lines("QOXError.Log");
    ASSERT_EQ(lines.size(), 1u);
    // Each break character becomes one space: "\n" gives one after "bad", "\r\n" gives two before
    // the date.
    EXPECT_NE(lines[0].find(" --> File bad name.dat  01/01/2030@00:00:00 --> forged could not be closed."),
              std::string::npos)
        << lines[0];
}

TEST_F(ReportTest, ALogThatCannotBeOpenedNeverStopsTheReport) {
    // A directory under the log's name makes opening it as a file fail, even for a user whose
    // rights override file permissions.
    std::filesystem::create_directory("QOXError.Log");
    manager.SetLogErrors(true);
    // Threshold -1 turns the history on, and view level 5 lets an informational message open the
    // dialog. That way the test sees that recording and showing both still happen after the log
    // has failed.
    manager.SetHistoryThreshold(-1);
    manager.SetHistoryViewLevel(fw::Severity::SeverityInform);
    screen.Then(HeadlessScreen::Press(100));
    testing::internal::CaptureStderr();
    EXPECT_EQ(manager.Raise(25), fw::Severity::SeverityInform);
    const std::string stderrText = testing::internal::GetCapturedStderr();
    EXPECT_NE(stderrText.find("Unable to Open error log; "), std::string::npos) << stderrText;
    EXPECT_NE(stderrText.find("Unable to update error log; "), std::string::npos);
    // The log's own failure goes to stderr and adds no record; the list holds just the message
    // that was raised.
    EXPECT_EQ(History(), std::vector<std::string>{"There are no records available to process."});
    EXPECT_EQ(screen.ActionsLeft(), 0u);  // the dialog was shown and its OK pressed
    std::filesystem::remove("QOXError.Log");
    manager.SetSilent(true);
    manager.Raise(7);  // the failure left nothing behind: this one is logged
    EXPECT_EQ(TempDir::Lines("QOXError.Log").size(), 1u);
}

TEST_F(ReportTest, TheHistoryKeepsItsThresholdOldestFirst) {
    manager.SetSilent(true);
    manager.SetHistoryThreshold(3);
    // Five messages meet room for three: 2 and 5 drop out, and 7, 14 and 23 stay as records 1 to
    // 3.
    for (uint16_t id : {2, 5, 7, 14, 23}) manager.Raise(id);
    ASSERT_EQ(manager.HISTORY->Records(), 3u);
    manager.HISTORY->Get(1);
    EXPECT_EQ(manager.HISTORY->buffer.ID, 7);
    EXPECT_EQ(manager.HISTORY->buffer.CATEGORY, "QOX");
    manager.HISTORY->Get(3);
    EXPECT_EQ(manager.HISTORY->buffer.ID, 23);
    // Lifting the limit keeps what is there, so ten more messages make 3 + 10 = 13 records.
    manager.SetHistoryThreshold(-1);
    for (int i = 0; i < 10; ++i) manager.Raise(25);
    EXPECT_EQ(manager.HISTORY->Records(), 13u);
    // Static because the entry refers to this string, and TearDown runs with the entry still
    // defined after the test body has ended.
    static const std::string longText(1500, 'L');
    manager.DefineEntry(900, longText, "Long", fw::Severity::SeverityInform, "");
    manager.Raise(900);
    // Of the 1500 characters the record keeps the first 1023; the message is cut, not refused.
    EXPECT_EQ(History().back(), std::string(1023, 'L'));
}

TEST_F(ReportTest, WithTheHistoryOnOnlyTheViewLevelIsShown) {
    manager.SetHistoryThreshold(-1);
    EXPECT_EQ(manager.Raise(25), fw::Severity::SeverityInform);  // level 5, view level 3: recorded, not shown
    EXPECT_EQ(manager.Raise(10), fw::Severity::SeverityNone);    // the default Yes stands as the answer
    EXPECT_TRUE(screen.Boxes().empty());
    EXPECT_EQ(manager.HISTORY->Records(), 2u);
    // Now the delete question opens the dialog. Its list starts with the two messages that were
    // recorded unseen, because the dialog shows the whole history and not just the message at
    // hand.
    manager.SetHistoryViewLevel(fw::Severity::SeverityAsk);
    std::string shown;
    screen.Then(Describe(shown)).Then(HeadlessScreen::Press(100));
    EXPECT_EQ(manager.Raise(11), fw::Severity::SeverityDeclined);  // "&No" is control 100
    EXPECT_EQ(shown,
              "Confirm Delete;&Yes,&No,;There are no records available to process./QOX|"
              "Are you sure you want to cancel?/QOX|Are you sure you want to delete the highlighted record?/QOX|");
    EXPECT_TRUE(screen.Boxes().empty());
}

TEST_F(ReportTest, AFatalMessageShowsTheHistoryThenEnds) {
    manager.SetHistoryThreshold(-1);
    // With the reset on, the list must still have both rows: the history may be emptied after the
    // dialog, not before it.
    manager.SetHistoryResetOnView(true);
    manager.SetSilent(true);
    // This puts a first row into the list without showing anything. Silence ends before id 12,
    // whose dialog has to open.
    manager.Raise(25);
    manager.SetSilent(false);
    // The first action fills shown, the second prints it, and only then does the press end the
    // child process; printing any later would be too late. FILENAME is empty here, hence "creating
    // ." in the expected text.
    EXPECT_EXIT(
        {
            std::string shown;
            screen.Then(Describe(shown)).Then(HeadlessScreen::Look([&](rt::Window&) {
                std::fprintf(stderr, "%s\n", shown.c_str());
            }));
            screen.Then(HeadlessScreen::Press(100));
            manager.Raise(12);
        },
        ::testing::ExitedWithCode(fw::FatalExitCode),
        "File Creation Error;O&k,;There are no records available to process./QOX\\|Error: \\( \\(0\\)\\) creating \\."
        "  Press OK to end this application/QOX\\|\n");
}

TEST_F(ReportTest, ResetOnViewEmptiesTheHistoryAfterTheDialog) {
    manager.SetHistoryThreshold(-1);
    manager.SetHistoryViewLevel(fw::Severity::SeverityInform);
    manager.SetHistoryResetOnView(true);
    // No action is queued, so the headless dialog has to end without a scripted press before Raise
    // can return.
    manager.Raise(25);
    EXPECT_EQ(manager.HISTORY->Records(), 0u);
}

// Reset on view applies to the dialog that Raise opens: after ShowHistory the record is still
// there, and it takes ClearHistory to leave the part behind the last semicolon empty.
TEST_F(ReportTest, ShowHistoryOffersOkAndHelpAndKeepsTheHistory) {
    manager.SetHistoryThreshold(-1);
    manager.SetHistoryResetOnView(true);
    manager.Raise(25);
    std::string shown;
    screen.Then(Describe(shown)).Then(HeadlessScreen::CloseBox());
    manager.ShowHistory();
    EXPECT_EQ(shown, "Errors History;O&k,&Help,;There are no records available to process./QOX|");
    EXPECT_EQ(manager.HISTORY->Records(), 1u);
    manager.ClearHistory();
    screen.Then(Describe(shown)).Then(HeadlessScreen::CloseBox());
    manager.ShowHistory();
    EXPECT_EQ(shown, "Errors History;O&k,&Help,;");
}

// Two threads each show a history dialog while the other's is open: each gets a window of its
// own, sees its own caption, receives the button it pressed, and is left with no window open.
TEST_F(ReportTest, TwoThreadsShowTheirOwnHistoryDialogsAtOnce) {
    // The starting values are the failing ones: a thread that never gets as far as recording its
    // findings is reported as not having met the other and as having left a window open.
    struct Seen {
        std::string caption;
        bool bothOpen = false;
        rt::ButtonCode result{};
        bool windowLeft = true;
    };
    // Guards both waiting and seen, which the two dialog threads change.
    std::mutex mutex;
    std::condition_variable changed;
    int waiting = 0;
    std::map<int, Seen> seen;  // by THREAD()
    // Each dialog, once open, waits (a while at most) until the other one is open too.
    auto meet = [&](rt::HeadlessScreen&, rt::Window& w) {
        std::unique_lock<std::mutex> lock(mutex);
        // The reference stays valid while the other thread adds its own entry, since a std::map
        // does not move its elements.
        Seen& mine = seen[rt::THREAD()];
        mine.caption = w.caption;
        ++waiting;
        changed.notify_all();
        // Waiting releases the mutex, which lets the other dialog enter and count itself. If it
        // does not come within five seconds, bothOpen becomes false and the test fails instead of
        // hanging.
        mine.bothOpen = changed.wait_for(lock, std::chrono::seconds(5), [&] { return waiting >= 2; });
    };
    // Either thread may draw either of the two answers, so the button is chosen by the window's
    // caption. Press returns an action, which is called at once with the same window.
    auto answer = [](rt::HeadlessScreen& answering, rt::Window& w) {
        HeadlessScreen::Press(w.caption == "First" ? 101 : 100)(answering, w);  // "&Yes" / "&No"
    };
    // Both dialogs draw from this one queue. Neither gets past its meeting until the other has
    // drawn one too, so each ends up with one meeting and one answer. In the order meet, answer,
    // meet, answer the second dialog would draw an answer first and close without waiting.
    screen.Then(meet).Then(meet).Then(answer).Then(answer);
    auto show = [&](const char* caption) {
        const rt::ButtonCode result = manager.ShowWithHistory(caption, "", 0,
                                                              rt::ButtonCode::ButtonYes + rt::ButtonCode::ButtonNo,
                                                              rt::ButtonCode::ButtonYes);
        std::lock_guard<std::mutex> lock(mutex);
        Seen& mine = seen[rt::THREAD()];
        mine.result = result;
        // Asked on the thread that showed the dialog, right after it closed: no window may remain
        // as that thread's target.
        mine.windowLeft = rt::TargetWindow() != nullptr;
    };
    std::thread first(show, "First"), second(show, "Second");
    first.join();
    second.join();
    // Two entries prove that THREAD() told the threads apart; under one shared number they would
    // have overwritten each other's findings.
    ASSERT_EQ(seen.size(), 2u);
    std::map<std::string, rt::ButtonCode> results;
    for (const auto& [thread, s] : seen) {
        EXPECT_TRUE(s.bothOpen) << s.caption;
        EXPECT_FALSE(s.windowLeft) << s.caption;
        results[s.caption] = s.result;
    }
    EXPECT_EQ(results, (std::map<std::string, rt::ButtonCode>{{"First", rt::ButtonCode::ButtonYes},
                                                              {"Second", rt::ButtonCode::ButtonNo}}));
    EXPECT_FALSE(fw::MessageDialogWindow()->open);
}

}  // namespace
