/*
 * Follows a controller from Setup through its event loop to Teardown and checks the response, the
 * state left behind and the log of calls. Tests of the loop queue user actions on a headless
 * screen and call Execute, which covers all three phases; the others call Setup and Teardown
 * themselves to look in between. DEAD becomes 1 when a controller that was set up is torn down,
 * and from then on Teardown and the loop do nothing more. Small doubles for files, relation and
 * resizer show what Teardown has to release.
 */
#include <gtest/gtest.h>

#include "framework/window/toolbar_dispatcher.h"
#include "probe.h"

namespace {

using probe::Controller;
using probe::Log;
using rt::HeadlessScreen;

struct LifecycleTest : ::testing::Test {
    HeadlessScreen screen;
    Log log;
    Controller window{log};
};

TEST_F(LifecycleTest, AWindowClosedWithoutAResponseReportsCancelled) {
    for (const auto& close : {HeadlessScreen::CloseBox(), HeadlessScreen::Press(probe::CloseButton)}) {
        Log closeLog;
        Controller w(closeLog);
        // One screen serves both rounds, as each Execute uses up the step queued just before it.
        // Neither way of closing has an entry in the button table, so no response is ever set.
        screen.Then(close);
        EXPECT_EQ(w.Execute(), fw::Response::ResponseCancelled);
        EXPECT_FALSE(w.window->open);
        EXPECT_EQ(probe::Count(closeLog, "OnCloseRequest@513"), 1);
        EXPECT_EQ(w.DEAD, 1);
    }
}

TEST_F(LifecycleTest, AButtonOfTheButtonTableGivesItsResponse) {
    window.afterOpen = [](Controller& c) {
        c.BUTTONS->buffer = {probe::OkButton, fw::Response::ResponseCompleted};
        c.BUTTONS->Add();
    };
    screen.Then(HeadlessScreen::Press(probe::OkButton));
    EXPECT_EQ(window.Execute(), fw::Response::ResponseCompleted);
    EXPECT_FALSE(window.window->open);
}

// The loop: 3 ends it at once, 5 skips the default handling (the close is refused), anything
// else lets the runtime close the window.
TEST_F(LifecycleTest, HandlerResultsDriveTheLoop) {
    struct Case {
        uint8_t result;
        bool staysOpen;
        int closeRequests;
    };
    // With 3 the loop stops before the default handling, so the window stays open after one
    // request. With 5 the first close is refused and the one at the script's end succeeds, which
    // makes two. The other values close it at the first request.
    for (const Case c :
         {Case{3, true, 1}, Case{5, false, 2}, Case{1, false, 1}, Case{2, false, 1}, Case{4, false, 1}}) {
        // A uint8_t would be printed as a character, so it is widened to show the number.
        SCOPED_TRACE(int(c.result));
        Log l;
        Controller w(l);
        bool answered = false;
        w.answer = [&](const std::string& handler, fw::HandlerResult base) {
            // Only the first close request gets the result under test. If 5 were given each time,
            // the close at the end of the script would be refused as well and the window would
            // never close.
            if (handler != "OnCloseRequest" || answered) return base;
            answered = true;
            return static_cast<fw::HandlerResult>(c.result);
        };
        HeadlessScreen s;
        s.Then(HeadlessScreen::CloseBox());
        w.Execute();
        EXPECT_EQ(w.window->open, c.staysOpen);
        EXPECT_EQ(probe::Count(l, "OnCloseRequest@513"), c.closeRequests);
    }
}

TEST_F(LifecycleTest, TeardownRunsOnceAndTearsComponentsDownInRegistrationOrder) {
    probe::Component first("first", log), second("second", log);
    // With an owner set, a component can log how many entries CL still holds while it is torn
    // down. An entry is taken out before its component's turn: of two, the first sees 1 left and
    // the second 0.
    first.owner = second.owner = &window;
    ASSERT_EQ(window.Setup(), fw::HandlerResult::ResultGoOn);
    window.AddComponent(first);
    window.AddComponent(second);
    log.clear();
    EXPECT_EQ(window.Teardown(), fw::HandlerResult::ResultGoOn);
    EXPECT_EQ(log, (Log{"Teardown@0", "first.Teardown(CL 1)", "second.Teardown(CL 0)"}));
    EXPECT_EQ(window.CL, nullptr);
    EXPECT_EQ(window.BUTTONS, nullptr);
    EXPECT_EQ(window.DEAD, 1);

    log.clear();
    // The probe logs the call itself, but DEAD is already 1, so the base releases nothing again
    // and reports ResultConsumed.
    EXPECT_EQ(window.Teardown(), fw::HandlerResult::ResultConsumed);
    EXPECT_EQ(log, Log{"Teardown@0"}) << "a dead controller releases nothing";
    window.RunEventLoop();
    EXPECT_EQ(log, Log{"Teardown@0"}) << "a dead controller runs no loop";
}

TEST_F(LifecycleTest, ASetupThatFailsBeforeTheBaseSetupStillTearsDown) {
    window.failBeforeBase = true;
    // Queued only to be counted afterwards: a running loop would have used this step up.
    screen.Then(HeadlessScreen::CloseBox());
    EXPECT_EQ(window.Execute(), fw::Response::ResponseCancelled);
    EXPECT_EQ(window.CL, nullptr);
    EXPECT_EQ(window.DEAD, 0) << "nothing was set up, so nothing was torn down";
    EXPECT_EQ(log, Log{"Teardown@0"});
    EXPECT_EQ(screen.ActionsLeft(), 1u) << "no loop ran";
}

TEST_F(LifecycleTest, SetupClearsOnlyTheLeftOverKeyCodes2And130) {
    for (const auto& [pending, after] : {std::pair{2, 0}, std::pair{130, 0}, std::pair{5, 5}, std::pair{0, 0}}) {
        // The key code belongs to the runtime and not to the controller, so each round plants its
        // own value before Setup: 2 and 130 come out as 0, while 5 stays 5.
        rt::SETKEYCODE(pending);
        fw::WindowController w;
        ASSERT_EQ(w.Setup(), fw::HandlerResult::ResultGoOn);
        EXPECT_EQ(rt::KEYCODE(), after) << pending;
        w.Teardown();
    }
    rt::SETKEYCODE(0);
}

TEST_F(LifecycleTest, SetupGivesTheDefaults) {
    // Set before Setup, which takes its copy for ORIGINALREQUEST from this value.
    window.REQUEST = fw::Request::RequestChange;
    ASSERT_EQ(window.Setup(), fw::HandlerResult::ResultGoOn);
    EXPECT_EQ(window.ORIGINALREQUEST, fw::Request::RequestChange);
    EXPECT_EQ(window.INSERTACTION, fw::InsertAction::InsertThenClose);
    EXPECT_EQ(window.DELETEACTION, fw::DeleteAction::DeleteConfirm);
    EXPECT_EQ(window.CHANGEACTION, fw::ChangeAction::ChangeThenClose);
    EXPECT_EQ(window.CANCELACTION, fw::CancelAction::CancelSaves | fw::CancelAction::CancelAsks);
    EXPECT_EQ(window.AUTOTOOLBAR, 1);
    EXPECT_EQ(window.AUTOREFRESH, 1);
    EXPECT_EQ(window.OPENED, 1);
    EXPECT_EQ(window.MYWINDOW, window.window);
    window.Teardown();
}

TEST_F(LifecycleTest, OpenWindowKeepsTheOwner) {
    Log ownerLog;
    Controller owner(ownerLog);
    ASSERT_EQ(owner.Setup(), fw::HandlerResult::ResultGoOn);
    probe::Definition();
    rt::Window* child = rt::pwopen("Tests$Window", "PROBE", {});
    fw::WindowController w;
    // The controller is given a window it did not open and has not been through Setup; OpenWindow
    // alone has to record the owner on both sides and set OPENED.
    w.OpenWindow(child, owner.window);
    EXPECT_EQ(w.OWNERWINDOW, owner.window);
    EXPECT_EQ(child->owner, owner.window);
    EXPECT_TRUE(child->open);
    EXPECT_EQ(w.OPENED, 1);
    // The test opened this window itself, so it also frees it, while the owner is still there.
    rt::freewindow(child);
    owner.Teardown();
}

TEST_F(LifecycleTest, CancelButtonsChangeOnlyWhenTheWindowAsksForIt) {
    ASSERT_EQ(window.Setup(), fw::HandlerResult::ResultGoOn);
    window.BUTTONS->buffer = {probe::CancelButton, fw::Response::ResponseCancelled};
    window.BUTTONS->Add();
    // A second button with another response shows that the buttons are picked by response:
    // disabling must reach only the one with ResponseCancelled.
    window.BUTTONS->buffer = {probe::OkButton, fw::Response::ResponseCompleted};
    window.BUTTONS->Add();

    window.DisableCancelButtons();
    EXPECT_TRUE(HeadlessScreen::Enabled(*window.window, probe::CancelButton)) << "DISABLECANCELBUTTON is 0";

    window.DISABLECANCELBUTTON = 1;
    window.DisableCancelButtons();
    EXPECT_FALSE(HeadlessScreen::Enabled(*window.window, probe::CancelButton));
    EXPECT_TRUE(HeadlessScreen::Enabled(*window.window, probe::OkButton));
    window.EnableCancelButtons();
    EXPECT_TRUE(HeadlessScreen::Enabled(*window.window, probe::CancelButton));
    window.Teardown();
}

// What a record form and a sized window leave for Teardown to release.
struct File final : fw::FileAccessor {
    Log& log;
    // Put before each logged call, so that the order in which the two files end their snapshots
    // can be read from the log.
    std::string id;
    File(Log& l, std::string i) : log(l), id(std::move(i)) {}
    uint8_t MatchesSnapshot(uint16_t&) override { return 1; }
    uint8_t SetUpNewRecord() override { return 0; }
    void EndSnapshot(uint16_t& handle, uint8_t flag) override {
        log.push_back(id + ".EndSnapshot(" + std::to_string(handle) + "," + std::to_string(flag) + ")");
    }
    uint16_t TakeSnapshot() override { return 0; }
    uint8_t EnsureUsable(uint8_t) override { return 0; }
};
struct Relation final : fw::RelationAccessor {
    uint8_t AbandonNewRecord() override { return 0; }
    fw::DeleteOutcome DeleteCurrent(uint8_t) override { return fw::DeleteOutcome::Deleted; }
    uint8_t PrepareForEdit() override { return 0; }
    uint8_t InsertCurrent() override { return 0; }
    fw::UpdateOutcome UpdateCurrent(uint8_t) override { return fw::UpdateOutcome::Written; }
};
struct Resizer final : fw::WindowResizer {
    uint8_t TakeEvent() override { return 0; }
};

TEST_F(LifecycleTest, TeardownEndsSnapshotsAndReleasesToolbarResizerAndHistory) {
    File primary(log, "primary"), extra(log, "extra");
    Relation relation;
    relation.PRIMARYFILE = &primary;
    fw::ToolbarDispatcher toolbar;
    Resizer resizer;
    // The test makes both queues but does not free them: Teardown of the window that uses the
    // resizer releases them and sets the pointers to null.
    resizer.CONTROLQUEUE = rt::NEWqueue<fw::ResizeControlEntry>();
    resizer.PARENTQUEUE = rt::NEWqueue<fw::ResizeControlEntry>();

    ASSERT_EQ(window.Setup(), fw::HandlerResult::ResultGoOn);
    window.AttachToolbar(toolbar);
    EXPECT_NE(toolbar.LIST, nullptr);
    window.PRIMARY = &relation;
    window.SAVED = 7;
    window.FILES.reset(rt::NEWqueue<fw::UpdateFileEntry>());
    // The entry pairs a further file with its snapshot handle 4; the primary file's handle 7 is in
    // SAVED.
    window.FILES->buffer = {&extra, 4};
    window.FILES->Add();
    window.HISTORY.reset(rt::NEWqueue<fw::FieldHistoryEntry>());
    window.RESIZE = &resizer;
    log.clear();

    EXPECT_EQ(window.Teardown(), fw::HandlerResult::ResultGoOn);
    // The further files come first with their own handles, then the primary file, found through
    // PRIMARY, with the handle from SAVED. Both snapshots are ended with flag 0.
    EXPECT_EQ(log, (Log{"Teardown@0", "extra.EndSnapshot(4,0)", "primary.EndSnapshot(7,0)"}));
    EXPECT_EQ(window.FILES, nullptr);
    EXPECT_EQ(window.HISTORY, nullptr);
    EXPECT_EQ(toolbar.LIST, nullptr);
    EXPECT_EQ(resizer.CONTROLQUEUE, nullptr);
    EXPECT_EQ(resizer.PARENTQUEUE, nullptr);
}

TEST(WindowControllerBase, ExecuteForOnlyReportsCancelled) {
    fw::WindowController w;
    EXPECT_EQ(w.ExecuteFor(), fw::Response::ResponseCancelled);
    EXPECT_EQ(w.CL, nullptr);
    // Nothing was set up, as the null CL shows, so Teardown has nothing to release and gives the
    // same result as a second call on a dead controller.
    EXPECT_EQ(w.Teardown(), fw::HandlerResult::ResultConsumed);
}

}  // namespace
