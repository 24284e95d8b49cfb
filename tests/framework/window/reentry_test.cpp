// A controller changed under its own feet: components removed, the controller torn down or run
// again from inside its own handlers, and posts made when its window is not the newest or gone.
#include <gtest/gtest.h>

#include <algorithm>

#include "probe.h"

namespace {

using probe::Controller;
using probe::Log;
using rt::HeadlessScreen;

// A component that, while handling an event, removes its own entry from the controller and frees
// itself.
struct Vanishing final : fw::WINDOWCOMPONENT {
    Log& log;
    fw::WindowController& owner;
    Vanishing(Log& l, fw::WindowController& o) : log(l), owner(o) {}
    void Teardown() override { log.push_back("gone.Teardown"); }
    void Refresh(uint8_t) override {}
    uint8_t NeedsRefresh() override { return 0; }
    void RegisterAlerts() override {}
    fw::HandlerResult HandleEvent() override {
        log.push_back(Controller::At("gone.HandleEvent", rt::EVENT()));
        // Get loads the entry at a position into CL->buffer and Delete then acts on the loaded
        // entry, so the comparison must come between them. Records() is read again on each pass,
        // so the bound follows the removal.
        for (std::size_t position = 1; position <= owner.CL->Records(); ++position) {
            owner.CL->Get(position);
            if (owner.CL->buffer.WC == this) owner.CL->Delete();
        }
        // No member may be touched after this, which is why the log entry is made first and the
        // return value is a constant. The object must have been made with new.
        delete this;
        return fw::HandlerResult::ResultGoOn;
    }
    void PullFromScreen() override {}
    void Redisplay() override {}
};

TEST(Reentry, AComponentThatRemovesItselfIsNotCalledAgain) {
    HeadlessScreen screen;
    Log log;
    Controller window(log);
    probe::Component stays("stays", log);
    window.afterOpen = [&](Controller& c) {
        // No pointer is kept here: the component frees itself when it handles its first event. It
        // is added before "stays", so the walk has to carry on past an entry that has just gone.
        c.AddComponent(*new Vanishing(log, c));
        c.AddComponent(stays);
    };
    window.Execute();
    EXPECT_EQ(probe::Count(log, "gone.HandleEvent@515"), 1);
    // The whole list is compared, so this also shows that the controller did not call Teardown on
    // the freed component when the window ended.
    EXPECT_EQ(probe::Only(log, "gone."), Log{"gone.HandleEvent@515"});
    EXPECT_EQ(probe::Count(log, "stays.NeedsRefresh@515"), 1) << "the later walk counts the entries left";
    EXPECT_EQ(probe::Count(log, "stays.HandleEvent@517"), 1) << "later events reach the components left";
}

// A component that removes an entry (its own, an earlier or a later one) while the components are
// asked: every component still registered is asked once, and a removed one not again.
TEST(Reentry, RemovingAnEntryDuringTheWalkLetsNoOtherComponentMissTheEvent) {
    // Each case names who removes whom. Take "b" removing "a": while b is being asked, a leaves
    // position 1 and c moves from third to second, so a walk that merely stepped on to position 3
    // would miss c.
    struct Case {
        const char* remover;
        const char* removed;
        // Only a component removed before its turn is absent here: when a removes c, the list is
        // a, b. One that removes itself or an earlier entry leaves all three in the list.
        Log asked;  // the components that handle the open event, in order
    };
    for (const Case& c :
         {Case{"a", "a", {"a", "b", "c"}}, Case{"b", "a", {"a", "b", "c"}}, Case{"b", "b", {"a", "b", "c"}},
          Case{"a", "c", {"a", "b"}}, Case{"c", "a", {"a", "b", "c"}}}) {
        SCOPED_TRACE(std::string(c.remover) + " removes " + c.removed);
        HeadlessScreen screen;
        Log log;
        Controller window(log);
        probe::Component a("a", log), b("b", log), C("c", log);
        probe::Component* named[] = {&a, &b, &C};
        // An unknown name gives null, and the result is dereferenced below without a check, so the
        // names in the cases must be among a, b and c. The cast gives both returns the same type,
        // which the lambda needs.
        auto byName = [&](const std::string& id) {
            for (probe::Component* p : named) {
                if (p->id == id) return p;
            }
            return static_cast<probe::Component*>(nullptr);
        };
        // The target is looked up once and held by value. The removal happens just for the open
        // event, in the middle of its walk, so other events leave the list alone.
        byName(c.remover)->act = [&, target = byName(c.removed)](const std::string& call) {
            if (call != "HandleEvent" || rt::EVENT() != rt::Event::EventOpenWindow) return;
            for (std::size_t position = 1; position <= window.CL->Records(); ++position) {
                window.CL->Get(position);
                if (window.CL->buffer.WC == target) window.CL->Delete();
            }
        };
        window.afterOpen = [&](Controller& w) {
            for (probe::Component* p : named) w.AddComponent(*p);
        };
        window.Execute();
        // The components that made one call for the open event, in order.
        auto callers = [&log](const std::string& call) {
            Log ids;
            for (const std::string& entry : probe::ForEvent(log, rt::Event::EventOpenWindow)) {
                // An entry starts with the component's id and a dot, so "a.HandleEvent" followed
                // by its event is cut down to "a".
                if (entry.find(call) != std::string::npos) ids.push_back(entry.substr(0, entry.find('.')));
            }
            return ids;
        };
        EXPECT_EQ(callers(".HandleEvent"), c.asked);
        // When b removes a, this is b, c: the remover itself stays registered and is still asked.
        Log left;  // the walk after it counts the entries left
        for (const char* id : {"a", "b", "c"}) {
            if (id != std::string(c.removed)) left.push_back(id);
        }
        EXPECT_EQ(callers(".NeedsRefresh"), left);
    }
}

// Teardown called from a handler, from a component, and from a component's own Teardown: the
// controller is released once, the loop ends, and nothing is called through what was released.
TEST(Reentry, ATeardownFromInsideTheDispatchReleasesOnceAndEndsTheLoop) {
    struct Case {
        const char* where;
        bool fromComponent;
        const char* call;  // the component's call that tears down
    };
    for (const Case c : {Case{"OnAccepted", false, ""}, Case{"component", true, "HandleEvent"},
                         Case{"component teardown", true, "Teardown"}}) {
        SCOPED_TRACE(c.where);
        HeadlessScreen screen;
        Log log;
        Controller window(log);
        probe::Component first("first", log), second("second", log);
        first.needsRefresh = second.needsRefresh = 1;
        window.afterOpen = [&](Controller& w) {
            w.AddComponent(first);
            w.AddComponent(second);
        };
        // The flag is set before Teardown is called, because that call can come back here through
        // first's own Teardown. Without it, the "component teardown" case could call itself
        // without end.
        bool torn = false;
        auto tearDown = [&] {
            if (torn) return;
            torn = true;
            window.Teardown();
        };
        if (c.fromComponent) {
            first.act = [&](const std::string& call) {
                // A teardown from HandleEvent waits for the accepted event, so the window is
                // already open and running. One from Teardown acts under whatever event is current
                // when the controller releases its components.
                if (call == c.call && (call == "Teardown" || rt::EVENT() == rt::Event::EventAccepted)) tearDown();
            };
        }
        window.answer = [&](const std::string& handler, fw::HandlerResult base) {
            if (!c.fromComponent && handler == "OnAccepted") tearDown();
            return base;
        };
        // The second press is there to catch a loop that survives: if the first press tore the
        // controller down, OnAccepted must not be logged again.
        screen.Then(HeadlessScreen::Press(probe::OkButton)).Then(HeadlessScreen::Press(probe::OkButton));
        // In this case the presses tear nothing down, so the window has to be closed for the
        // components' Teardown to be reached.
        if (std::string(c.call) == "Teardown") screen.Then(HeadlessScreen::CloseBox());
        window.Execute();
        EXPECT_EQ(window.DEAD, 1);
        EXPECT_EQ(window.CL, nullptr);
        EXPECT_EQ(probe::Count(log, "first.Teardown"), 1);
        EXPECT_EQ(probe::Count(log, "second.Teardown"), 1);
        // Both presses may reach the handler when the teardown starts at closing, so these two
        // checks are for the cases that tear down on the first press.
        if (std::string(c.call) != "Teardown") {
            EXPECT_EQ(probe::Count(log, "OnAccepted@1"), 1) << "the loop ended with the controller";
            // The second component comes after the point of teardown, so it must not see even the
            // event that was being dispatched.
            EXPECT_EQ(probe::Only(log, "second.HandleEvent@1"), Log{});
        }
    }
}

TEST(Reentry, ExecuteFromInsideItsOwnLoopOnlyReportsAndTheWindowGoesOn) {
    HeadlessScreen screen;
    Log log;
    Controller window(log);
    // ResponseNone doubles as the mark that the nested call has not been made. The first press
    // replaces it with the nested answer, so the second press runs no further Execute and simply
    // shows that the outer loop is alive.
    fw::Response inner = fw::Response::ResponseNone;
    window.answer = [&](const std::string& handler, fw::HandlerResult base) {
        if (handler == "OnAccepted" && inner == fw::Response::ResponseNone) inner = window.Execute();
        return base;
    };
    screen.Then(HeadlessScreen::Press(probe::OkButton)).Then(HeadlessScreen::Press(probe::OkButton));
    EXPECT_EQ(window.Execute(), fw::Response::ResponseCancelled);
    EXPECT_EQ(inner, fw::Response::ResponseCancelled);
    EXPECT_EQ(probe::Count(log, "OnAccepted@1"), 2) << "the same loop went on";
    // The nested Execute must not release the controller that is still running; the single
    // Teardown belongs to the outer run.
    EXPECT_EQ(probe::Count(log, "Teardown@0"), 1);
}

// A window of the same definition opened by a handler, above the controller's own.
struct Other {
    probe::Fields fields;
    // The window binds to fields, so fields must be declared first: members are built in the order
    // of declaration. The window is prepared here but opened by the test, and freed by the
    // destructor.
    rt::Window* window = rt::pwopen("Tests$Window", "PROBE", {rt::Binding(fields.name), rt::Binding(fields.age)});
    ~Other() { rt::freewindow(window); }
    // Copies the event codes and leaves the queue as it was.
    std::vector<rt::Event> Queued() const {
        std::vector<rt::Event> events;
        for (const rt::QueuedEvent& e : window->queue) events.push_back(e.event);
        return events;
    }
};

TEST(Reentry, RespondPostsIntoTheControllersOwnWindowOnly) {
    probe::Definition();
    for (const bool closeOwnFirst : {false, true}) {
        SCOPED_TRACE(closeOwnFirst);
        HeadlessScreen screen;
        Log log;
        Controller window(log);
        Other other;
        window.answer = [&](const std::string& handler, fw::HandlerResult base) {
            if (handler != "OnAccepted") return base;
            rt::OPENwindow(other.window);
            // With its own window closed, the controller has nowhere to post, while the newer
            // window is open and could wrongly be taken for it.
            if (closeOwnFirst) rt::CLOSEwindow(window.MYWINDOW);
            window.Respond(fw::Response::ResponseCompleted);
            return fw::HandlerResult::ResultConsumed;
        };
        screen.Then(HeadlessScreen::Press(probe::OkButton));
        EXPECT_EQ(window.Execute(), fw::Response::ResponseCompleted);
        // With its own window open, the response passes through one close request. With it closed
        // there is none, yet Execute still has to return the completed response.
        EXPECT_EQ(probe::Count(log, "OnCloseRequest@513"), closeOwnFirst ? 0 : 1);
        EXPECT_FALSE(window.window->open);
        EXPECT_TRUE(other.window->open);
        // These two events come from opening the window itself.
        EXPECT_EQ(other.Queued(), (std::vector<rt::Event>{rt::Event::EventOpenWindow, rt::Event::EventGainFocus}))
            << "nothing posted into the newer window";
    }
}

// An inner controller that ends its loop at once leaves its window open above the outer one; the
// outer form's completion still reads the outer window's entries, holds back the outer window's
// refresh and reaches the outer handler.
TEST(Reentry, CompletionActsOnTheControllersOwnWindowWhenANewerOneStaysOpen) {
    HeadlessScreen screen;
    Log outerLog, innerLog;
    Controller outer(outerLog), inner(innerLog);
    // Ending the loop at the open event makes inner.Execute() return while its window is still
    // open and on top.
    inner.answer = [](const std::string& handler, fw::HandlerResult base) {
        return handler == "OnWindowEvent" && rt::EVENT() == rt::Event::EventOpenWindow
                   ? fw::HandlerResult::ResultEndLoop
                   : base;
    };
    outer.REQUEST = fw::Request::RequestChange;  // completion through SELECT(0)
    outer.routeCompletion = false;
    probe::Component refreshing("refreshing", outerLog);
    refreshing.needsRefresh = 1;
    outer.afterOpen = [&](Controller& c) {
        c.OKCONTROL = probe::OkButton;
        c.AddComponent(refreshing);
    };
    outer.answer = [&](const std::string& handler, fw::HandlerResult base) {
        // The Cancel button serves merely as a trigger for running the inner controller. The base
        // result is returned, so the outer window carries on.
        if (handler == "OnAccepted" && rt::ACCEPTED() == probe::CancelButton) inner.Execute();
        if (handler == "OnAccepted" && rt::ACCEPTED() == probe::OkButton) outerLog.push_back("OK pressed");
        return base;
    };
    // The order matters: Cancel leaves the inner window open, 41 is then typed, Look confirms that
    // the inner window is still there, and OK starts the completion. The 41 must end up in
    // outer.fields.age.
    screen.Then(HeadlessScreen::Press(probe::CancelButton))
        .Then(HeadlessScreen::SetText(probe::AgeEntry, "41"))
        .Then(HeadlessScreen::Look([&](rt::Window&) { ASSERT_TRUE(inner.window->open); }))
        .Then(HeadlessScreen::Press(probe::OkButton));
    outer.Execute();
    EXPECT_EQ(probe::Count(outerLog, "OnCompleted@549"), 1);
    const auto pressed = std::ranges::find(outerLog, "OK pressed");
    const auto completed = std::ranges::find(outerLog, "OnCompleted@549");
    // If the OK marker were missing, find would give the end of the log and this would stop the
    // test before the slice below is built. The slice covers just the stretch from OK to
    // completion; refreshes outside it are allowed.
    ASSERT_LT(pressed, completed);
    EXPECT_EQ(probe::Only(Log(pressed, completed), "refreshing.Refresh"), Log{})
        << "the outer window's completion holds its refresh back";
    EXPECT_EQ(outer.fields.age, 41);
    EXPECT_EQ(probe::Only(innerLog, "OnCompleted"), Log{});
    ASSERT_TRUE(inner.window->open) << "the inner window stayed open throughout";
    // Events posted to the newest window instead of the outer one would still be waiting in this
    // queue, since the inner loop has ended.
    for (const rt::QueuedEvent& e : inner.window->queue) {
        EXPECT_NE(e.event, rt::Event::EventCompleted);
        EXPECT_NE(e.event, rt::Event::EventAccepted);
    }
}

// A controller whose window could not be prepared.
struct Unprepared : fw::WindowController {
    int events = 0;
    fw::HandlerResult Setup() override {
        if (const fw::HandlerResult result = WindowController::Setup(); result != fw::HandlerResult::ResultGoOn)
            return result;
        // Setup goes on as if the window had been prepared, so it is left to Execute to notice
        // that there is none.
        OpenWindow(rt::pwopen("Tests$Window", "NO SUCH WINDOW", {}), nullptr);
        return fw::HandlerResult::ResultGoOn;
    }
    fw::HandlerResult HandleEvent() override {
        // Calls made with no event do not count, so the test can ask for exactly 0.
        if (rt::EVENT() != rt::Event::EventNone) ++events;
        return WindowController::HandleEvent();
    }
};

TEST(Reentry, AControllerWithoutAWindowDoesNotTakeOverTheLoopOfTheWindowBelow) {
    probe::Definition();
    HeadlessScreen screen;
    Other below;
    rt::OPENwindow(below.window);
    Unprepared unprepared;
    std::vector<rt::Event> seen;
    screen.Then(HeadlessScreen::Press(probe::OkButton));
    // The lower window is run by a bare loop with no controller, so seen holds exactly what the
    // runtime delivers to it.
    rt::StartEventLoop();
    do {
        seen.push_back(rt::EVENT());
        if (rt::EVENT() == rt::Event::EventOpenWindow) {
            EXPECT_EQ(unprepared.Execute(), fw::Response::ResponseCancelled);
        }
    } while (!rt::EndEventLoop(0));
    EXPECT_EQ(unprepared.events, 0);
    // Execute runs during the first of these events. The other three still arrive here, in order,
    // so the nested call neither consumed an event nor ended this loop.
    EXPECT_EQ(seen, (std::vector<rt::Event>{rt::Event::EventOpenWindow, rt::Event::EventGainFocus,
                                            rt::Event::EventAccepted, rt::Event::EventCloseWindow}));
}

}  // namespace
