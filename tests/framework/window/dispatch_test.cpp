/*
 * Runs a probe controller against a scripted headless screen and compares the log of calls with
 * the expected dispatch order. Controller and components write to one shared log, and most lines
 * end in @ and the number of the event being handled, so the log gives both the order and the
 * cause of a call. Script steps are queued before Execute, which sets the window up, runs the loop
 * and tears it down. Tests that need the state in between call Setup and Teardown themselves and
 * start no loop.
 */
#include <gtest/gtest.h>

#include "framework/window/toolbar_dispatcher.h"
#include "probe.h"
#include "record_doubles.h"

namespace {

using probe::Controller;
using probe::Log;
using rt::HeadlessScreen;

// Gives a script step that posts the event when the script reaches it, not when the step is built.
// The lambda therefore captures by value: the parameters are gone by the time it runs.
HeadlessScreen::Action Post(rt::Event event, int control = 0) {
    return HeadlessScreen::Look([=](rt::Window&) { rt::POST(event, control); });
}

// The log is declared before the controller and the components that write to it, so it is built
// first and destroyed last.
struct DispatchTest : ::testing::Test {
    HeadlessScreen screen;
    Log log;
    Controller window{log};
    probe::Component a{"a", log}, b{"b", log};

    // The hook is only stored here and runs within Setup, before the loop takes its first event.
    // That is why a and b are registered even in tests that call Setup without a loop. A test that
    // assigns its own afterOpen replaces this one and has to add the components it wants.
    void SetUp() override {
        window.afterOpen = [this](Controller& c) {
            c.AddComponent(a);
            c.AddComponent(b);
        };
    }
    Log Run() {
        window.Execute();
        return log;
    }
};

TEST_F(DispatchTest, AFieldEventGoesThroughEveryStageInOrder) {
    screen.Then(HeadlessScreen::Press(probe::OkButton));
    // With 1 as its answer a settles the question of a refresh: b is not asked, and one Refresh(0)
    // closes the expected list.
    a.needsRefresh = 1;
    Run();
    EXPECT_EQ(probe::ForEvent(log, rt::Event::EventAccepted),
              (Log{"OnAccepted@1", "OnFieldEvent@1", "a.HandleEvent@1", "b.HandleEvent@1", "a.NeedsRefresh@1",
                   "Refresh(0)@1"}))
        << "a field event never reaches OnWindowEvent";
}

TEST_F(DispatchTest, AWindowEventRunsTheWindowHandlerAndThenThePerEventStep) {
    screen.Then(Post(rt::Event::Event561));
    Run();
    const Log seen = probe::Only(log, "OnWindowEvent@561");
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(probe::Count(log, "OnFieldEvent@561"), 0) << "no field, no field handler";
    EXPECT_EQ(probe::Count(log, "a.HandleEvent@561"), 1);
    EXPECT_EQ(probe::Count(log, "OnWindowEvent@1023"), 1) << "561 posts 1023";
}

// The first non-zero result ends the dispatch of the event; later stages do not see it.
TEST_F(DispatchTest, TheFirstNonZeroResultStopsTheDispatch) {
    struct Case {
        const char* stage;
        Log seen;
    };
    const std::vector<Case> cases = {
        {"OnAccepted", {"OnAccepted@1"}},
        {"OnFieldEvent", {"OnAccepted@1", "OnFieldEvent@1"}},
        {"a", {"OnAccepted@1", "OnFieldEvent@1", "a.HandleEvent@1"}},
        {"b", {"OnAccepted@1", "OnFieldEvent@1", "a.HandleEvent@1", "b.HandleEvent@1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        Log l;
        Controller w(l);
        probe::Component ca("a", l), cb("b", l);
        // The component wants a refresh, so the absence of any NeedsRefresh or Refresh line shows
        // that the stopped chain did not reach that check.
        ca.needsRefresh = 1;
        w.afterOpen = [&](Controller& self) {
            self.AddComponent(ca);
            self.AddComponent(cb);
        };
        // As a std::string the stage is compared by its characters in the tests against "a" and
        // "b" below; two char pointers would be compared by address.
        const std::string stage = c.stage;
        // 4 is no named result: any other non-zero result stops the chain too.
        const auto other = static_cast<fw::HandlerResult>(4);
        // The hook gets a handler's name and the result it would give, and replaces that result
        // only for the stage under test. The stages "a" and "b" are components, not handlers of
        // the controller, so they get their result through handleResult.
        w.answer = [&](const std::string& handler, fw::HandlerResult base) { return handler == stage ? other : base; };
        if (stage == "a") ca.handleResult = other;
        if (stage == "b") cb.handleResult = other;
        HeadlessScreen s;
        s.Then(HeadlessScreen::Press(probe::OkButton));
        w.Execute();
        EXPECT_EQ(probe::ForEvent(l, rt::Event::EventAccepted), c.seen) << "no refresh check either";
        EXPECT_FALSE(w.window->open) << "4 neither ends nor marks the loop: the script's close still closes";
    }
}

TEST_F(DispatchTest, AComponentThatConsumesTheEventKeepsItFromLaterComponents) {
    a.handleResult = fw::HandlerResult::ResultConsumed;
    b.needsRefresh = 1;
    screen.Then(HeadlessScreen::CloseBox());
    // This step lies between the two closes. The first 513 stops at a; for the second one a lets
    // the event pass, so it walks the whole chain: a declines a refresh, b asks for it.
    screen.Then(HeadlessScreen::Look([this](rt::Window&) { a.handleResult = fw::HandlerResult::ResultGoOn; }));
    Run();  // the script's end closes the window a second time
    EXPECT_EQ(probe::ForEvent(log, rt::Event::EventCloseWindow),
              (Log{"OnWindowEvent@513", "OnCloseRequest@513", "a.HandleEvent@513", "OnWindowEvent@513",
                   "OnCloseRequest@513", "a.HandleEvent@513", "b.HandleEvent@513", "a.NeedsRefresh@513",
                   "b.NeedsRefresh@513", "Refresh(0)@513"}))
        << "the consumed close kept the window open and reached neither b nor the refresh check";
    EXPECT_FALSE(window.window->open);
}

TEST_F(DispatchTest, TwoComponentsNeedingARefreshGiveOneRefresh) {
    // Both want the refresh, and 257 is the number of EventSelected in the lines below. The first
    // yes is enough, so the window refreshes once and not once per component.
    a.needsRefresh = b.needsRefresh = 1;
    screen.Then(Post(rt::Event::EventSelected, probe::NameEntry));
    Run();
    EXPECT_EQ(probe::Count(log, "Refresh(0)@257"), 1);
    EXPECT_EQ(probe::Count(log, "b.NeedsRefresh@257"), 0) << "the second component is not asked";
    EXPECT_EQ(probe::Count(log, "OnSelected@257"), 1);
}

// Each walk over the components counts them when it starts: one registered by an earlier walk
// is asked by the later ones.
TEST_F(DispatchTest, AComponentRegisteredDuringAnEarlierWalkTakesPartInTheLaterOnes) {
    probe::Component late("late", log);
    late.needsRefresh = 1;
    // The event is checked as well, because a.HandleEvent also runs for other events and would
    // register the component too early. At 257 the HandleEvent walk has already counted two
    // entries, so there is no late.HandleEvent line; the NeedsRefresh walk starts afterwards and
    // counts three.
    a.act = [&](const std::string& call) {
        if (call == "HandleEvent" && rt::EVENT() == rt::Event::EventSelected) window.AddComponent(late);
    };
    screen.Then(Post(rt::Event::EventSelected, probe::NameEntry));
    Run();
    EXPECT_EQ(probe::ForEvent(log, rt::Event::EventSelected),
              (Log{"OnSelected@257", "OnFieldEvent@257", "a.HandleEvent@257", "b.HandleEvent@257", "a.NeedsRefresh@257",
                   "b.NeedsRefresh@257", "late.NeedsRefresh@257", "Refresh(0)@257"}))
        << "registered while the components handled the event: asked for a refresh";
}

TEST_F(DispatchTest, AComponentRegisteredDuringTheRefreshPassIsRedisplayed) {
    probe::Component late("late", log);
    b.act = [&](const std::string& call) {
        // The count of 2 lets the registration happen once only, since a later refresh would find
        // three entries. The refresh walk keeps to the two it counted at its start, while the
        // redisplay walk that follows counts three and reaches the new one.
        if (call == "Refresh" && window.CL->Records() == 2) window.AddComponent(late);
    };
    ASSERT_EQ(window.Setup(), fw::HandlerResult::ResultGoOn);
    log.clear();
    // The qualified call goes straight to the base class. The probe's own Refresh would add a line
    // of its own to the log, which is compared here as a whole.
    window.WindowController::Refresh(0);
    EXPECT_EQ(log, (Log{"a.Refresh(0)", "b.Refresh(0)", "a.Redisplay", "b.Redisplay", "late.Redisplay"}));
    // The local component is destroyed before the fixture's window, so the list that points to it
    // has to be released here.
    window.Teardown();
}

TEST_F(DispatchTest, NoAutomaticRefreshWhenAutoRefreshIsOff) {
    a.needsRefresh = 1;
    window.afterOpen = [this](Controller& c) {
        c.AddComponent(a);
        // The flag is 1 after a plain Setup. At 0 the components are not even asked, so no
        // a.NeedsRefresh line appears although a would say yes.
        c.AUTOREFRESH = 0;
    };
    screen.Then(Post(rt::Event::EventSelected, probe::NameEntry));
    Run();
    EXPECT_EQ(probe::Only(log, "a.NeedsRefresh"), Log{});
}

TEST_F(DispatchTest, OpenWindowRunsAfterOpenOnceAndSelectsTheFirstField) {
    window.afterOpen = [](Controller& c) { c.FIRSTFIELD = probe::AgeEntry; };
    int focusAtGain = -1;
    screen.Then(HeadlessScreen::Look([&](rt::Window& w) { focusAtGain = w.focus; }));
    // The resize raises 518 after the open event 515. AfterOpen has run by then, so 518 only
    // refreshes.
    screen.Then(HeadlessScreen::Size(300, 200));
    Run();
    EXPECT_EQ(focusAtGain, probe::AgeEntry);
    EXPECT_EQ(probe::Count(log, "AfterOpen@515"), 1);
    EXPECT_EQ(probe::Count(log, "AfterOpen@518"), 0) << "518 refreshes once AfterOpen has run";
    EXPECT_EQ(probe::Count(log, "Refresh(0)@518"), 1);
    EXPECT_EQ(window.INITED & fw::InitedAfterOpen, fw::InitedAfterOpen);
}

TEST_F(DispatchTest, Event518BeforeTheOpenEventRunsAfterOpenAndTheOpenEventStillSelects) {
    window.afterOpen = [](Controller& c) {
        c.FIRSTFIELD = probe::AgeEntry;
        // The last argument puts 518 at the front of the queue, ahead of the open event 515.
        // AfterOpen then runs at 518 and must not run again at 515, but 515 still has to move the
        // focus to FIRSTFIELD.
        rt::POST(rt::Event::Event518, 0, 0, 1);
    };
    Run();
    EXPECT_EQ(probe::Count(log, "AfterOpen@518"), 1);
    EXPECT_EQ(probe::Count(log, "AfterOpen@515"), 0);
    EXPECT_EQ(window.window->focus, probe::AgeEntry);
}

TEST_F(DispatchTest, TheFirst561OnlyMarksLaterOnesRefreshAndEachPosts1023) {
    // Three events give 3 - 1 = 2 refreshes, because the first one only sets Inited561Seen, yet
    // each of the three posts its 1023.
    screen.Then(Post(rt::Event::Event561)).Then(Post(rt::Event::Event561)).Then(Post(rt::Event::Event561));
    Run();
    // AfterOpen's own refresh is the one at 515.
    EXPECT_EQ(probe::Count(log, "Refresh(0)@561"), 2);
    EXPECT_EQ(probe::Count(log, "OnWindowEvent@1023"), 3);
    EXPECT_EQ(window.INITED, fw::InitedAfterOpen | fw::Inited561Seen);
}

TEST_F(DispatchTest, GainingFocusForcesTheNextRefreshOnlyWhenAsked) {
    for (const uint8_t reset : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(int(reset));
        Log l;
        Controller w(l);
        probe::Component c("c", l);
        w.afterOpen = [&](Controller& self) {
            self.AddComponent(c);
            self.RESETONGAINFOCUS = reset;
        };
        HeadlessScreen s;
        // The argument is 0 in both rounds. With RESETONGAINFOCUS at 1, gaining the focus has left
        // FORCEDRESET set, so this pass hands 1 to the component and then clears the flag; the
        // next pass would be an ordinary one again.
        s.Then(HeadlessScreen::Look([&](rt::Window&) { w.Refresh(0); }));
        w.Execute();
        EXPECT_EQ(probe::Only(l, "c.Refresh"), (Log{"c.Refresh(0)", "c.Refresh(" + std::to_string(reset) + ")"}))
            << "AfterOpen's refresh at 515, then the first one after 517";
        EXPECT_EQ(w.FORCEDRESET, 0);
    }
}

TEST_F(DispatchTest, ARefreshSkippedWhileCompletingKeepsTheForcedReset) {
    ASSERT_EQ(window.Setup(), fw::HandlerResult::ResultGoOn);
    log.clear();
    window.FORCEDRESET = 1;
    // While the window is completing, a refresh reaches no component and must not use up the flag.
    // If it were cleared here, the pass after completion would run with 0 and the forced reset
    // would be lost.
    window.window->completing = true;
    window.Refresh(0);
    EXPECT_EQ(probe::Only(log, "a."), Log{});
    EXPECT_EQ(window.FORCEDRESET, 1);
    window.window->completing = false;
    window.Refresh(0);
    EXPECT_EQ(probe::Only(log, "a."), (Log{"a.Refresh(1)", "a.Redisplay"}));
    EXPECT_EQ(window.FORCEDRESET, 0);
    window.Teardown();
}

TEST_F(DispatchTest, RefreshRedisplaysTheBoundValues) {
    ASSERT_EQ(window.Setup(), fw::HandlerResult::ResultGoOn);
    // The value is put into the bound variable and not typed, and the check expects it as the
    // entry formats it: 1234 with its thousands separator.
    window.fields.age = 1234;
    window.Refresh(0);
    EXPECT_EQ(HeadlessScreen::Text(*window.window, probe::AgeEntry), "1,234");
    window.Teardown();
}

TEST_F(DispatchTest, TheButtonTableWinsOverTheOkControl) {
    window.afterOpen = [](Controller& c) {
        // The same button gets both roles, so the result shows which is looked up first. With the
        // table entry found, OKCONTROL is not acted on and the window closes with the table's
        // response.
        c.OKCONTROL = probe::OkButton;
        // A queue entry is added in two steps: the fields go into buffer, then Add takes the
        // record from there. Add without filling buffer first would store whatever the buffer held
        // before.
        c.BUTTONS->buffer = {probe::OkButton, fw::Response::ResponseCancelled};
        c.BUTTONS->Add();
    };
    screen.Then(HeadlessScreen::Press(probe::OkButton));
    EXPECT_EQ(window.Execute(), fw::Response::ResponseCancelled);
    EXPECT_EQ(probe::Count(log, "OnCompleted@549"), 0) << "no completion was requested";
    EXPECT_EQ(probe::Count(log, "OnFieldEvent@1"), 0) << "the response consumed the event";
    EXPECT_EQ(probe::Count(log, "OnCloseRequest@513"), 1);
}

TEST_F(DispatchTest, TheOkControlRequestsCompletion) {
    struct Case {
        fw::Request request;
        uint8_t batch;
        bool fieldsAccepted;  // SELECT(0): the entries are read before 549
    };
    // Without batch processing, RequestNone and RequestDelete complete without reading the
    // entries; insert and change read them first, and so does RequestNone once BATCHPROCESSING is
    // 1.
    for (const Case c : {Case{fw::Request::RequestNone, 0, false}, Case{fw::Request::RequestNone, 1, true},
                         Case{fw::Request::RequestInsert, 0, true}, Case{fw::Request::RequestChange, 0, true},
                         Case{fw::Request::RequestDelete, 0, false}}) {
        SCOPED_TRACE(std::to_string(int(c.request)) + "/" + std::to_string(c.batch));
        Log l;
        Controller w(l);
        w.REQUEST = c.request;
        w.routeCompletion = false;
        w.afterOpen = [&](Controller& self) {
            self.OKCONTROL = probe::OkButton;
            self.BATCHPROCESSING = c.batch;
        };
        HeadlessScreen s;
        s.Then(HeadlessScreen::Press(probe::OkButton));
        w.Execute();
        EXPECT_EQ(probe::Count(l, "OnCompleted@549"), 1);
        // The press itself accounts for one OnAccepted@1, so only what exceeds it comes from the
        // entries. A count of 1 gives 1 - 1 = 0 and means they were not read; a count of 3 gives 2
        // and means they were.
        EXPECT_EQ(probe::Count(l, "OnAccepted@1") - 1 > 0, c.fieldsAccepted);
    }
}

TEST_F(DispatchTest, Request6CompletesOnceThroughItsPostAndTheFieldsAreRead) {
    window.REQUEST = fw::Request::Request6;
    window.afterOpen = [](Controller& c) { c.OKCONTROL = probe::OkButton; };
    screen.Then(HeadlessScreen::Press(probe::OkButton));
    Run();
    EXPECT_EQ(probe::Count(log, "OnCompleted@549"), 2) << "the posted 549 and the one after the fields";
    // One OnAccepted@1 belongs to the press, so more than one shows that entries were accepted
    // too.
    EXPECT_GT(probe::Count(log, "OnAccepted@1"), 1);
}

TEST_F(DispatchTest, TheSaveControlMovesTheRequestToSave) {
    struct Case {
        fw::Request request;
        fw::Request after;
        fw::Request before;
        int completions;
    };
    // RequestChange becomes RequestSave, and the old value is kept in BEFORESAVEREQUEST. Request6
    // is left as it is, with nothing kept and no completion. For RequestNone the kept value is
    // RequestNone as well, so REQUEST and the completion count are what tell that case from the
    // one before.
    for (const Case c : {Case{fw::Request::RequestChange, fw::Request::RequestSave, fw::Request::RequestChange, 1},
                         Case{fw::Request::Request6, fw::Request::Request6, fw::Request::RequestNone, 0},
                         Case{fw::Request::RequestNone, fw::Request::RequestSave, fw::Request::RequestNone, 1}}) {
        SCOPED_TRACE(int(c.request));
        Log l;
        Controller w(l);
        w.REQUEST = c.request;
        w.routeCompletion = false;
        w.afterOpen = [](Controller& self) { self.SAVECONTROL = probe::SaveButton; };
        HeadlessScreen s;
        s.Then(HeadlessScreen::Press(probe::SaveButton));
        w.Execute();
        EXPECT_EQ(w.REQUEST, c.after);
        EXPECT_EQ(w.BEFORESAVEREQUEST, c.before);
        EXPECT_EQ(probe::Count(l, "OnCompleted@549"), c.completions);
        if (c.request == fw::Request::Request6) {
            EXPECT_EQ(probe::Count(l, "OnFieldEvent@1"), 0) << "consumed";
        }
    }
}

TEST_F(DispatchTest, AcceptingAnythingElseEnablesTheCancelButtonsAgain) {
    window.afterOpen = [](Controller& c) {
        c.DISABLECANCELBUTTON = 1;
        c.BUTTONS->buffer = {probe::CancelButton, fw::Response::ResponseCancelled};
        c.BUTTONS->Add();
        // The call comes last because it depends on both steps above: it does nothing while
        // DISABLECANCELBUTTON is 0, and it finds its buttons through the table.
        c.DisableCancelButtons();
    };
    bool enabledAfter = false;
    // In this window the OK button has neither a table entry nor a role such as OKCONTROL, so its
    // press is a plain accepted event.
    screen.Then(HeadlessScreen::Press(probe::OkButton));
    screen.Then(
        HeadlessScreen::Look([&](rt::Window& w) { enabledAfter = HeadlessScreen::Enabled(w, probe::CancelButton); }));
    Run();
    EXPECT_TRUE(enabledAfter);
}

// A toolbar target that says yes when asked whether it wants the toolbar and answers an event with
// navigation request 9. It writes to the controller's log, so its calls can be placed among the
// handlers'.
struct NavTarget final : fw::ToolbarTarget {
    Log& log;
    explicit NavTarget(Log& l) : log(l) {}
    void ShowButtons() override {}
    void Activate() override { log.push_back("target.Activate"); }
    uint8_t WantsToolbar() override {
        log.push_back("target.WantsToolbar");
        return 1;
    }
    void HandleToolbarEvent(int32_t* request, fw::WindowController&) override {
        log.push_back("target.HandleToolbarEvent");
        // Written only when the caller gives a place for it. In the next test that place is
        // navigation, reached through VCRREQUEST.
        if (request) *request = 9;
    }
};

TEST_F(DispatchTest, TheToolbarSeesEveryAcceptedEventFirst) {
    fw::ToolbarDispatcher toolbar;
    NavTarget target(log);
    int32_t navigation = 0;
    window.afterOpen = [&](Controller& c) {
        // The window is attached before LIST is filled: the list is there once attached and is
        // gone again after Teardown.
        c.AttachToolbar(toolbar);
        c.VCRREQUEST = &navigation;
        toolbar.LIST->buffer = {1, &target};
        toolbar.LIST->Add();
    };
    screen.Then(HeadlessScreen::Press(probe::OkButton));
    Run();
    const auto at = std::find(log.begin(), log.end(), "target.HandleToolbarEvent");
    ASSERT_NE(at, log.end());
    // The entry directly before the target's first line must be the one OnAccepted writes, so no
    // other logged step came between them.
    EXPECT_EQ(*(at - 1), "OnAccepted@1");
    EXPECT_EQ(navigation, 9);
}

TEST_F(DispatchTest, RespondClearsThePendingNavigationOnlyWhenCancelledWithAToolbar) {
    struct Case {
        fw::Response response;
        bool toolbar;
        int32_t after;
    };
    for (const Case c : {Case{fw::Response::ResponseCompleted, true, 5}, Case{fw::Response::ResponseCancelled, true, 0},
                         Case{fw::Response::ResponseCancelled, false, 5}}) {
        Log l;
        Controller w(l);
        fw::ToolbarDispatcher toolbar;
        int32_t navigation = 5;
        // Setup is used without a loop because a loop would take the posted close out of the queue
        // before it could be looked at.
        ASSERT_EQ(w.Setup(), fw::HandlerResult::ResultGoOn);
        w.VCRREQUEST = &navigation;
        if (c.toolbar) w.AttachToolbar(toolbar);
        w.Respond(c.response);
        EXPECT_EQ(w.RESPONSE, c.response);
        EXPECT_EQ(navigation, c.after);
        // Calling back() on an empty queue is undefined, so the test stops here if Respond has
        // posted nothing.
        ASSERT_FALSE(w.window->queue.empty());
        EXPECT_EQ(w.window->queue.back().event, rt::Event::EventCloseWindow);
        w.Teardown();
    }
}

TEST_F(DispatchTest, RespondWithoutANavigationVariableIsHarmless) {
    fw::ToolbarDispatcher toolbar;
    ASSERT_EQ(window.Setup(), fw::HandlerResult::ResultGoOn);
    window.AttachToolbar(toolbar);
    // VCRREQUEST has not been given a variable here, so the step that sets the pending navigation
    // to 0 has to check the pointer before writing through it.
    window.Respond(fw::Response::ResponseCancelled);
    EXPECT_EQ(window.RESPONSE, fw::Response::ResponseCancelled);
    window.Teardown();
}

TEST_F(DispatchTest, ARejectedEntryBeepsShowsTheOldValueAndKeepsTheFocus) {
    window.fields.age = 42;
    // The entry is bound to a number and cannot read "abc", which raises the rejection event 26.
    // The old 42 must survive twice: on the screen and in the variable.
    screen.Then(HeadlessScreen::Type(probe::AgeEntry, "abc"));
    std::string shown;
    int focus = 0;
    // Text and focus are read in a script step, while the loop still runs, because the end of the
    // script closes the window.
    screen.Then(HeadlessScreen::Look([&](rt::Window& w) {
        shown = HeadlessScreen::Text(w, probe::AgeEntry);
        focus = w.focus;
    }));
    Run();
    EXPECT_EQ(probe::Count(log, "OnRejected@26"), 1);
    EXPECT_EQ(screen.Beeps(), 1);
    EXPECT_EQ(shown, "42");
    EXPECT_EQ(focus, probe::AgeEntry);
    EXPECT_EQ(window.fields.age, 42);
}

TEST_F(DispatchTest, ANewSelectionRefreshesOnlyForAList) {
    fw::ToolbarDispatcher toolbar;
    NavTarget target(log);
    // No component is registered in this hook, so the single Refresh(0)@2 comes from the list's
    // own handling and not from a component that asked for it.
    window.afterOpen = [&](Controller& c) {
        c.AttachToolbar(toolbar);
        toolbar.LIST->buffer = {1, &target};
        toolbar.LIST->Add();
    };
    screen.Then(Post(rt::Event::EventNewSelection, probe::NameEntry))
        .Then(Post(rt::Event::EventNewSelection, probe::List));
    Run();
    EXPECT_EQ(probe::Count(log, "OnNewSelection@2"), 2);
    EXPECT_EQ(probe::Count(log, "Refresh(0)@2"), 1);
    EXPECT_EQ(probe::Count(log, "target.WantsToolbar"), 1) << "the list chose the toolbar's target anew";
}

TEST_F(DispatchTest, ANotificationReachesOnNotifyWithItsValues) {
    screen.Then(HeadlessScreen::Look([](rt::Window& w) { rt::NOTIFY(&w, 77, 12); }));
    Run();
    // The handler gets the code 77, the sender's thread and the parameter 12. The script step runs
    // on the test's own thread, so THREAD() gives the same number here.
    EXPECT_EQ(probe::Count(log, "OnNotify(77," + std::to_string(rt::THREAD()) + ",12)@522"), 1);
}

TEST_F(DispatchTest, ApplyButtonStateIgnoresControl0) {
    ASSERT_EQ(window.Setup(), fw::HandlerResult::ResultGoOn);
    // The second argument is the disabled state: 1 turns a control off and 0 turns it on again.
    // For control 0 the call must leave the whole window as it is.
    window.ApplyButtonState(0, 1);
    for (const rt::Control& c : window.window->controls) EXPECT_TRUE(c.enabled) << c.number;
    window.ApplyButtonState(probe::OkButton, 1);
    EXPECT_FALSE(HeadlessScreen::Enabled(*window.window, probe::OkButton));
    window.ApplyButtonState(probe::OkButton, 0);
    EXPECT_TRUE(HeadlessScreen::Enabled(*window.window, probe::OkButton));
    window.Teardown();
}

TEST_F(DispatchTest, PullFromScreenAndRegisterAlertsReachEveryComponent) {
    ASSERT_EQ(window.Setup(), fw::HandlerResult::ResultGoOn);
    log.clear();
    window.PullFromScreen();
    window.RegisterAlerts();
    EXPECT_EQ(log, (Log{"a.PullFromScreen", "b.PullFromScreen", "a.RegisterAlerts", "b.RegisterAlerts"}));
    window.Teardown();
}

// A component bound to the primary record: asks for its snapshot to be ended before and taken
// anew after its own refresh.
struct BoundComponent final : fw::RecordBoundComponent {
    std::string id;
    Log& log;
    uint8_t wantsEnded, wantsNew;
    BoundComponent(std::string i, Log& l, uint8_t ended, uint8_t fresh)
        : id(std::move(i)), log(l), wantsEnded(ended), wantsNew(fresh) {}
    void Teardown() override {}
    void Refresh(uint8_t force) override { log.push_back(id + ".Refresh(" + std::to_string(force) + ")"); }
    uint8_t NeedsRefresh() override { return 0; }
    void RegisterAlerts() override {}
    fw::HandlerResult HandleEvent() override { return fw::HandlerResult::ResultGoOn; }
    void PullFromScreen() override {}
    void Redisplay() override { log.push_back(id + ".Redisplay"); }
    uint8_t WantsNewSnapshot() override { return wantsNew; }
    uint8_t WantsSnapshotEnded() override { return wantsEnded; }
    void SnapshotTaken() override { log.push_back(id + ".SnapshotTaken"); }
    void SnapshotEnded() override { log.push_back(id + ".SnapshotEnded"); }
};

TEST_F(DispatchTest, ARecordBoundComponentRenewsTheSnapshotAndForcesTheRestOfThePass) {
    records::File file(log);
    records::Relation relation(log, file);
    // The two differ only in how they are registered below. The type in the queue entry, not the
    // class of the object, decides whether the snapshot steps are run.
    BoundComponent bound("bound", log, 1, 1), odd("odd", log, 1, 1);
    window.afterOpen = [&](Controller& c) {
        c.PRIMARY = &relation;
        c.SAVED = 9;
        c.AddComponent(a);
        c.CL->buffer = {fw::ComponentRecordBound, &bound};
        c.CL->Add();
        c.AddComponent(b);
        c.CL->buffer = {7, &odd};  // an entry of another type is only redisplayed
        c.CL->Add();
    };
    ASSERT_EQ(window.Setup(), fw::HandlerResult::ResultGoOn);
    log.clear();
    // The place in the list decides what is passed on: a comes before bound and gets 0. Ending the
    // snapshot with handle 9 raises the force to 1, which holds for bound itself and for b after
    // it.
    window.WindowController::Refresh(0);
    EXPECT_EQ(log, (Log{"a.Refresh(0)", "file.EndSnapshot(9,1)", "bound.SnapshotEnded", "bound.Refresh(1)",
                        "file.TakeSnapshot", "bound.SnapshotTaken", "b.Refresh(1)", "a.Redisplay", "bound.Redisplay",
                        "b.Redisplay", "odd.Redisplay"}));
    EXPECT_EQ(window.SAVED, 1) << "the new snapshot's handle";
    // With PRIMARY still set, Teardown would end the primary file's snapshot too. It is cleared
    // because this test has no use for that step.
    window.PRIMARY = nullptr;
    window.Teardown();
}

}  // namespace
