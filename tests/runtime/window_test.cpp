#include "runtime/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "runtime/headless/headless_screen.h"
#include "runtime/messagebox.h"
#include "runtime/quit.h"
#include "tests/runtime/descriptor_sequence.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>

using namespace rt;
using H = HeadlessScreen;

namespace {

// 1 prompt, 2 entry, 3 OK, 4 Close (standard action 15), 5 group, 6-7 radios, 8 sheet, 9 tab, 10 entry, 11 tab, 12
// entry
const WindowDef& TestWindow() {
    static const WindowDef def = [] {
        WindowDef d;
        d.module = "test";
        d.label = "W";
        d.caption = "Test";
        d.w = 100;
        d.h = 80;
        d.controls = {
            {.name = "?PROMPT", .kind = ControlKind::Prompt, .text = "Hello"},
            {.name = "?QTY", .kind = ControlKind::Entry, .text = "n-14"},
            {.name = "?OK", .kind = ControlKind::Button, .text = "&Ok"},
            {.name = "?CLOSE", .kind = ControlKind::Button, .text = "&Close", .standardAction = StdActionClose},
            {.name = "?M", .kind = ControlKind::Option, .text = "M"},
            {.name = "?M:1", .kind = ControlKind::Radio, .text = "1", .parent = 5},
            {.name = "?M:2", .kind = ControlKind::Radio, .text = "2", .parent = 5},
            {.name = "?SHEET", .kind = ControlKind::Sheet},
            {.name = "?T1", .kind = ControlKind::Tab, .text = "T1", .parent = 8},
            {.name = "?A", .kind = ControlKind::Entry, .text = "n-14", .parent = 9},
            {.name = "?T2", .kind = ControlKind::Tab, .text = "T2", .parent = 8},
            {.name = "?B", .kind = ControlKind::Entry, .text = "n-14", .parent = 11},
        };
        return d;
    }();
    return def;
}

struct Seen {
    Event event;
    int field;
};

// Runs the raw loop of the newest window, answering each event with `answer(event)`.
std::vector<Seen> RunLoop(std::function<int(Event)> answer = nullptr) {
    std::vector<Seen> seen;
    StartEventLoop();
    do {
        seen.push_back({EVENT(), FIELD()});
    } while (!EndEventLoop(answer ? answer(EVENT()) : 0));
    return seen;
}

class WindowCore : public ::testing::Test {
protected:
    void SetUp() override { RegisterWindowDefinition(TestWindow()); }
    H screen;
    int32_t qty = 0, a = 0, b = 0;
    uint8_t method = 0;
    Window* Prepare() { return pwopen("test", "W", {Binding(qty), Binding(method), Binding(a), Binding(b)}); }
};

}  // namespace

TEST_F(WindowCore, OpensWithOpenAndFocusThenTheCloseButtonEndsTheLoop) {
    Window* w = Prepare();
    ASSERT_NE(w, nullptr);
    OPENwindow(w);
    screen.Then(H::Press(3)).Then(H::Press(4));
    auto seen = RunLoop();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].event, Event::EventOpenWindow);
    EXPECT_EQ(seen[1].event, Event::EventGainFocus);
    EXPECT_EQ(seen[2].event, Event::EventAccepted);
    EXPECT_EQ(seen[2].field, 3);
    EXPECT_EQ(seen[3].event, Event::EventCloseWindow);
    EXPECT_FALSE(w->open);
    freewindow(w);
    EXPECT_EQ(w, nullptr);
}

TEST_F(WindowCore, AConsumedCloseLeavesTheWindowOpenAndAnExhaustedScriptStillEndsIt) {
    Window* w = Prepare();
    OPENwindow(w);
    int closes = 0;
    auto seen = RunLoop([&](Event e) { return e == Event::EventCloseWindow && ++closes < 3 ? 1 : 0; });
    EXPECT_EQ(closes, 3);  // refused twice, then let through
    EXPECT_FALSE(w->open);
    // A window that refuses every close is still closed once the screen gives up on it: the
    // headless screen after three refused requests, the built-in screen after one.
    for (bool headless : {true, false}) {
        if (!headless) SetScreen(nullptr);
        Window* stubborn = Prepare();
        OPENwindow(stubborn);
        int refused = 0;
        RunLoop([&](Event e) {
            if (e != Event::EventCloseWindow) return 0;
            ++refused;
            return 1;
        });
        EXPECT_FALSE(stubborn->open);
        EXPECT_EQ(refused, headless ? 3 : 1);
        freewindow(stubborn);
    }
    SetScreen(&screen);
    freewindow(w);
}

TEST_F(WindowCore, TypedTextIsStoredByThePictureOrRejected) {
    Window* w = Prepare();
    OPENwindow(w);
    screen.Play({H::Type(2, "1,234"), H::Type(2, "abc"), H::Look([&](Window& win) {
                     EXPECT_EQ(qty, 1234);  // refused text leaves the variable
                     EXPECT_EQ(H::Text(win, 2), "abc");
                 })});
    auto seen = RunLoop();
    std::vector<Event> events;
    for (auto s : seen) events.push_back(s.event);
    EXPECT_EQ(events, (std::vector<Event>{Event::EventOpenWindow, Event::EventGainFocus, Event::EventSelected,
                                          Event::EventAccepted, Event::EventRejected, Event::EventCloseWindow}));
    freewindow(w);
}

// Closing a window leaves the entry being typed into: the text is read before the close is asked,
// so a form that asks about unsaved changes sees them; a text that cannot be read is refused first.
TEST_F(WindowCore, TheCloseBoxAndCloseAllReadWhatIsTypedFirst) {
    struct Case {
        HeadlessScreen::Action close;
        Event closeEvent;
        std::string typed;
        int32_t stored;
        Event readEvent;
    };
    for (const Case& c : {Case{H::CloseBox(), Event::EventCloseWindow, "250", 250, Event::EventAccepted},
                          Case{H::CloseAll(), Event::EventCloseAll, "250", 250, Event::EventAccepted},
                          Case{H::CloseBox(), Event::EventCloseWindow, "12,5", 7, Event::EventRejected}}) {
        qty = 7;
        Window* w = Prepare();
        OPENwindow(w);
        screen.Play({H::Focus(2), H::SetText(2, c.typed), c.close});
        auto seen = RunLoop();
        std::vector<Event> events;
        for (auto s : seen) events.push_back(s.event);
        EXPECT_EQ(events, (std::vector<Event>{Event::EventOpenWindow, Event::EventGainFocus, Event::EventSelected,
                                              c.readEvent, c.closeEvent}))
            << c.typed;
        EXPECT_EQ(qty, c.stored) << c.typed;
        freewindow(w);
    }
}

// Once taken, a value shows as its picture displays it, whatever form it was typed in; a refused
// text stays as typed until the program shows the value again.
TEST_F(WindowCore, AnAcceptedEntryShowsItsValueAsThePictureDisplaysIt) {
    struct Case {
        const char* typed;
        const char* shown;
    };
    for (const Case c :
         {Case{"1000000", "1,000,000"}, Case{"+5", "5"}, Case{"0012", "12"}, Case{" 7 ", "7"}, Case{"-0", "0"},
          Case{"250\n", "250"}, Case{"", "0"}, Case{"1,000", "1,000"}, Case{"12,5", "12,5"}}) {
        SCOPED_TRACE(c.typed);
        Window* w = Prepare();
        OPENwindow(w);
        std::string seen;
        screen.Play({H::Type(2, c.typed), H::Look([&](Window& win) { seen = H::Text(win, 2); })});
        RunLoop();
        EXPECT_EQ(seen, c.shown);
        freewindow(w);
    }
}

TEST_F(WindowCore, RadiosStoreTheirPlaceAndTabsSelectAndHide) {
    Window* w = Prepare();
    OPENwindow(w);
    screen.Play({H::Choose(7), H::PickTab(8, 2), H::Look([&](Window& win) {
                     EXPECT_EQ(method, 2);
                     EXPECT_EQ(CHOICE(5), 2);
                     EXPECT_EQ(CHOICE(8), 2);
                     EXPECT_FALSE(H::Visible(win, 10));
                     EXPECT_TRUE(H::Visible(win, 12));
                     SELECT(10);  // a control on a hidden tab shows its tab
                     EXPECT_EQ(CHOICE(8), 1);
                     EXPECT_EQ(FOCUS(), 10);
                 })});
    auto seen = RunLoop();
    EXPECT_EQ(seen[2].event, Event::EventAccepted);
    EXPECT_EQ(seen[2].field, 5);
    EXPECT_EQ(seen[3].event, Event::EventNewSelection);
    EXPECT_EQ(seen[3].field, 8);
    freewindow(w);
}

// What lies on a tab not selected is out of the user's reach, whatever they do to it: no event,
// no focus, no typing taken.
TEST_F(WindowCore, WhatLiesOnATabNotSelectedTakesNoInput) {
    Window* w = Prepare();
    OPENwindow(w);
    SetPropS(w, PropAlertKey, std::to_string(CtrlKeyCode('K')), 10, 255);
    const std::vector<std::pair<std::string, H::Action>> actions = {{"focus", H::Focus(10)},
                                                                    {"typing", H::Type(10, "5")},
                                                                    {"an alert key", H::Key(10, CtrlKeyCode('K'))}};
    screen.Play({H::PickTab(8, 2), H::Look([&](Window& win) {
                     QueuedEvent e;
                     while (win.queue.Pop(e)) {
                     }
                     const std::string before = win.Find(10)->shown;
                     for (const auto& [what, act] : actions) {
                         act(screen, win);
                         EXPECT_TRUE(win.queue.empty()) << what;
                         EXPECT_NE(win.focus, 10) << what;
                         EXPECT_EQ(win.Find(10)->shown, before) << what;
                         while (win.queue.Pop(e)) {
                         }
                     }
                 })});
    RunLoop();
    freewindow(w);
}

// A tab picked away from the entry being typed into, as a click on the other tab does before the
// entry hears it was left: what was typed is still read.
TEST_F(WindowCore, AnEntryLeftAfterItsTabWasPickedAwayIsRead) {
    Window* w = Prepare();
    OPENwindow(w);
    screen.Play({H::Focus(10), H::SetText(10, "42"), H::PickTab(8, 2), H::Leave(10),
                 H::Look([&](Window&) { EXPECT_EQ(a, 42); })});
    RunLoop();
    freewindow(w);
}

TEST_F(WindowCore, CompletionReadsEveryEntryThenDelivers549) {
    Window* w = Prepare();
    OPENwindow(w);
    screen.Play({H::SetText(2, "5"), H::SetText(10, "6"), H::Look([](Window&) { SELECT(0); })});
    std::string completingAt549;
    StartEventLoop();
    std::vector<int> fields;
    do {
        if (EVENT() == Event::EventAccepted) {
            fields.push_back(FIELD());
            EXPECT_EQ(GetPropS(nullptr, PropCompleting), "1");
        }
        if (EVENT() == Event::EventCompleted) completingAt549 = GetPropS(nullptr, PropCompleting);
    } while (!EndEventLoop(0));
    EXPECT_EQ(fields, (std::vector<int>{2, 10, 12}));
    EXPECT_EQ(completingAt549, "");
    EXPECT_EQ(qty, 5);
    EXPECT_EQ(a, 6);
    freewindow(w);
}

// A completion cut short by closing the window does not outlive it.
TEST_F(WindowCore, ACompletionInterruptedByTheCloseEndsWithTheWindow) {
    Window* w = Prepare();
    OPENwindow(w);
    SELECT(0);
    ASSERT_EQ(GetPropS(w, PropCompleting), "1");
    CLOSEwindow(w);
    EXPECT_EQ(GetPropS(w, PropCompleting), "");
    OPENwindow(w);
    EXPECT_EQ(GetPropS(w, PropCompleting), "");
    auto seen = RunLoop();
    EXPECT_EQ(seen[0].event, Event::EventOpenWindow) << "the completion's events went with the closed window";
    freewindow(w);
}

TEST(Completion, AnEntryTheUserDidNotEditKeepsItsExactValue) {
    // What these entries show is not their value: a rounded decimal, a number too wide for its picture.
    static const WindowDef def{.module = "test",
                               .label = "Completion",
                               .caption = "C",
                               .controls = {{.name = "?RATE", .kind = ControlKind::Entry, .text = "n-10.2"},
                                            {.name = "?WIDE", .kind = ControlKind::Entry, .text = "n3"}}};
    RegisterWindowDefinition(def);
    H screen;
    Decimal rate(5, 4);
    rate.scaled = 12345;   // 1.2345, shown as 1.23
    int32_t wide = 12345;  // shown as ###
    Window* w = pwopen("test", "Completion", {Binding(rate), Binding(wide)});
    OPENwindow(w);
    screen.Then(H::Look([](Window&) { SELECT(0); }));
    auto seen = RunLoop();
    std::vector<Event> events;
    for (auto s : seen) events.push_back(s.event);
    EXPECT_EQ(events, (std::vector<Event>{Event::EventOpenWindow, Event::EventGainFocus, Event::EventAccepted,
                                          Event::EventAccepted, Event::EventCompleted, Event::EventCloseWindow}));
    EXPECT_EQ(rate.scaled, 12345);
    EXPECT_EQ(wide, 12345);
    freewindow(w);
}

TEST_F(WindowCore, PostedEventsGoToTheWindowsOwnLoopFrontFirst) {
    Window* w = Prepare();
    OPENwindow(w);
    POST(EventOf(600));
    POST(EventOf(601), 3, 0, 1);
    POST(EventOf(602), 0, 99);  // another thread's: not reachable
    auto seen = RunLoop();
    EXPECT_EQ(seen[0].event, EventOf(601));
    EXPECT_EQ(seen[0].field, 3);
    EXPECT_EQ(seen[1].event, Event::EventOpenWindow);
    EXPECT_EQ(seen[3].event, EventOf(600));
    freewindow(w);
    POST(EventOf(603));  // no window: nothing happens
}

// The loop in one step per event: TakeNextEvent gives each event that EndEventLoop makes current,
// and ends where it ends; a loop that is over at once gives the empty event, then nothing.
TEST_F(WindowCore, TakeNextEventGivesWhatEndEventLoopMakesCurrent) {
    auto run = [&](bool oneStep) {
        Window* w = Prepare();
        OPENwindow(w);
        POST(EventOf(600), 2);
        screen.Play({H::Press(3), H::CloseBox(), H::Type(2, "7"), H::Press(4)});
        int closes = 0;
        auto answer = [&closes](Event event) { return event == Event::EventCloseWindow && closes++ == 0 ? 1 : 0; };
        std::vector<std::pair<Event, int>> seen;
        if (oneStep) {
            const QueuedEvent* e = &StartEventLoop();
            do {
                EXPECT_EQ(e->event, EVENT());
                EXPECT_EQ(e->field, FIELD());
                seen.emplace_back(e->event, e->field);
                if (e->event == Event::EventGainFocus) {
                    // The window's loop runs already: a second one is over at once.
                    const QueuedEvent& none = StartEventLoop();
                    EXPECT_EQ(none.event, Event::EventNone);
                    EXPECT_EQ(TakeNextEvent(LoopAction::RunDefault), nullptr);
                    EXPECT_EQ(EVENT(), Event::EventGainFocus) << "the running loop's event is current again";
                }
                e = TakeNextEvent(static_cast<LoopAction>(answer(e->event)));
            } while (e != nullptr);
        } else {
            for (const Seen& s : RunLoop(answer)) seen.emplace_back(s.event, s.field);
        }
        EXPECT_FALSE(w->open);
        EXPECT_EQ(EVENT(), Event::EventNone) << "no loop runs any more";
        freewindow(w);
        return seen;
    };
    const auto byEndEventLoop = run(false);
    EXPECT_EQ(byEndEventLoop.back(), std::make_pair(Event::EventCloseWindow, 0));
    EXPECT_EQ(std::count(byEndEventLoop.begin(), byEndEventLoop.end(), std::make_pair(Event::EventCloseWindow, 0)), 2);
    EXPECT_EQ(run(true), byEndEventLoop);
}

// Another thread's notifications reach the window's loop in order while it waits for input.
TEST_F(WindowCore, NotificationsFromAnotherThreadWakeTheWaitingWindow) {
    constexpr int Notifications = 300;
    Window* w = Prepare();
    OPENwindow(w);
    // Waits again after each event, and gives up (the window then closes) when nothing comes.
    H::Action await = [&](H& s, Window& win) {
        if (s.AwaitEvent(win, std::chrono::seconds(10))) s.Then(await);
    };
    screen.Then(await);
    std::thread notifier([w] {
        for (int32_t i = 1; i <= Notifications; ++i) NOTIFY(w, i, -i);
    });
    std::vector<int32_t> codes;
    int32_t fromThread = 0;
    StartEventLoop();
    do {
        int32_t code = 0, thread = 0, parameter = 0;
        if (NOTIFICATION(code, thread, parameter) != 0) {
            codes.push_back(code);
            fromThread = thread;
            EXPECT_EQ(parameter, -code);
        }
    } while (!EndEventLoop(codes.size() == Notifications ? -1 : 0));
    notifier.join();
    ASSERT_EQ(codes.size(), std::size_t{Notifications});
    for (int32_t i = 0; i < Notifications; ++i) ASSERT_EQ(codes[i], i + 1);
    EXPECT_NE(fromThread, THREAD());
    freewindow(w);
}

// A descriptor the window watches is waited on in the headless wait: a byte and a hang-up each
// reach the window, and the wait between uses no CPU.
TEST_F(WindowCore, AWatchedDescriptorReachesTheWindowInItsWait) {
    H::Action await = [&](H& s, Window& win) {
        if (s.AwaitEvent(win, std::chrono::seconds(10))) s.Then(await);
    };
    screen.Then(await);
    const DescriptorOutcome outcome = WatchAPipe([] {});
    EXPECT_EQ(DescriptorFault(outcome), "");
}

// A descriptor of the window below (a list under its form) is told to that window while the one
// above waits, once: the wait above is not ended by it, nor woken again while the event waits.
TEST_F(WindowCore, ADescriptorOfTheWindowBelowWaitsInItsQueue) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    Window* below = Prepare();
    OPENwindow(below);
    WatchDescriptor(below, fds[0], 9);
    Window* above = Prepare();
    OPENwindow(above);
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    bool endedByIt = true;
    screen.Then([&](H& s, Window& win) { endedByIt = s.AwaitEvent(win, std::chrono::milliseconds(300)); });
    EXPECT_EQ(RunLoop().front().event, Event::EventOpenWindow);  // its loop ends when the script runs out
    EXPECT_FALSE(endedByIt);
    freewindow(above);
    std::vector<int32_t> codes;
    screen.Then([](H&, Window& win) { input::CloseBox(win); });
    StartEventLoop();
    do {
        int32_t code = 0, thread = 0, parameter = 0;
        if (NOTIFICATION(code, thread, parameter) != 0) codes.push_back(code);
    } while (!EndEventLoop(0));
    EXPECT_EQ(codes, (std::vector<int32_t>{9})) << "told once, in the queue of the window that watches";
    freewindow(below);
    close(fds[0]);
    close(fds[1]);
}

// Eight threads notify the window as fast as they can. The user's close still gets in while they
// do, behind no more than the bounded queue holds; each sender's notifications come in its order.
TEST_F(WindowCore, TheUserGetsInWhileOtherThreadsFloodTheWindow) {
    constexpr int Senders = 8;
    constexpr int32_t PerSender = 20000;
    constexpr std::size_t Bound = 2 * EventQueue::InboxCapacity;  // inbox plus what was taken in
    Window* w = Prepare();
    OPENwindow(w);
    std::atomic<int> sent{0};
    std::atomic<bool> over{false};
    int handled = 0, handledAtClose = -1;
    // The user waits until the flood is under way, then closes the window.
    screen
        .Then(H::Look([&](Window&) {
            while (sent < 900) std::this_thread::yield();  // less than the inbox holds
        }))
        .Then([&](H&, Window& win) {
            handledAtClose = handled;
            input::CloseBox(win);
        });
    std::vector<std::thread> senders;
    for (int32_t id = 1; id <= Senders; ++id) {
        senders.emplace_back([&, id] {
            for (int32_t i = 1; i <= PerSender && !over; ++i) {
                NOTIFY(w, id, i);
                ++sent;
            }
        });
    }
    std::vector<int32_t> last(Senders + 1, 0);
    bool inOrder = true;
    std::size_t longest = 0;
    StartEventLoop();
    do {
        longest = std::max(longest, w->queue.size());
        int32_t code = 0, thread = 0, parameter = 0;
        if (NOTIFICATION(code, thread, parameter) != 0) {
            // A handler does some work, so that the senders keep ahead of the loop.
            volatile int work = 0;
            while (work < 3000) work = work + 1;
            ++handled;
            inOrder = inOrder && code >= 1 && code <= Senders && parameter > last[code];
            if (code >= 1 && code <= Senders) last[code] = parameter;
        }
    } while (!EndEventLoop(0));
    over = true;
    for (std::thread& t : senders) t.join();
    EXPECT_FALSE(w->open);
    ASSERT_GE(handledAtClose, 0) << "the close was never typed";
    EXPECT_LT(handled, Senders * PerSender) << "the close waited for the flood to end";
    EXPECT_LE(static_cast<std::size_t>(handled - handledAtClose), Bound + 1);
    EXPECT_LE(longest, Bound + 2) << "the queue grew beyond its bound";
    EXPECT_TRUE(inOrder);
    freewindow(w);
}

// A handler stops a worker that notifies its window, and waits for it to end, while the inbox is
// full: the worker is held up for a moment at most, and none of its notifications is lost.
TEST_F(WindowCore, AHandlerThatJoinsANotifyingWorkerIsNotHeldUpForGood) {
    ::alarm(20);  // a hang ends the test
    Window* w = Prepare();
    OPENwindow(w);
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::thread worker;
    int received = 0;
    StartEventLoop();
    do {
        if (EVENT() == Event::EventOpenWindow) {
            worker = std::thread([&] {
                while (!stop) {
                    NOTIFY(w, 1, 0);
                    ++sent;
                }
            });
            // The worker fills the inbox and waits for room, or goes on past it.
            for (int last = -1; sent != last && sent < 8 * static_cast<int>(EventQueue::InboxCapacity);) {
                last = sent;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            stop = true;
            worker.join();
        }
        if (EVENT() == Event::EventNotify) ++received;
    } while (!EndEventLoop(received == sent ? -1 : 0));
    ::alarm(0);
    EXPECT_GT(sent, static_cast<int>(EventQueue::InboxCapacity));
    EXPECT_EQ(received, sent);
    freewindow(w);
}

// Two threads whose windows are open, their loops not started yet, notify each other more than
// the inbox holds, then take in what came: neither waits for the other.
TEST_F(WindowCore, TwoThreadsWithOpenWindowsNotifyEachOtherWithoutWaiting) {
    constexpr int Notifications = 3000;
    ::alarm(20);
    std::atomic<Window*> windows[2] = {nullptr, nullptr};
    int received[2] = {0, 0};
    std::atomic<int> finished{0};
    auto run = [&](int me) {
        Window* mine = Prepare();
        OPENwindow(mine);
        windows[me] = mine;
        while (!windows[1 - me]) std::this_thread::yield();
        for (int i = 0; i < Notifications; ++i) NOTIFY(windows[1 - me], 1, i);
        // Both have sent all before either looks at its queue.
        ++finished;
        while (finished < 2) std::this_thread::yield();
        StartEventLoop();
        do {
            if (EVENT() == Event::EventNotify) ++received[me];
        } while (!EndEventLoop(received[me] == Notifications ? -1 : 0));
        CLOSEwindow(mine);
    };
    std::thread other(run, 1);
    run(0);
    other.join();
    ::alarm(0);
    EXPECT_EQ(received[0], Notifications);
    EXPECT_EQ(received[1], Notifications);
    for (auto& w : windows) {
        Window* done = w;
        freewindow(done);
    }
}

TEST_F(WindowCore, ANestedWindowRunsItsOwnLoopAndTheOuterEventComesBack) {
    Window* outer = Prepare();
    OPENwindow(outer);
    Window* inner = nullptr;
    screen.Play({H::Press(3), H::Type(2, "9"), H::Press(4)});
    StartEventLoop();
    std::vector<Event> innerEvents;
    do {
        if (EVENT() == Event::EventAccepted && FIELD() == 3 && !inner) {
            inner = Prepare();
            OPENwindow(inner);
            EXPECT_EQ(TargetWindow(), inner);
            StartEventLoop();
            do innerEvents.push_back(EVENT());
            while (!EndEventLoop(0));
            EXPECT_EQ(EVENT(), Event::EventAccepted);  // the outer event is current again
            EXPECT_EQ(FIELD(), 3);
            EXPECT_EQ(TargetWindow(), outer);
        }
    } while (!EndEventLoop(0));
    EXPECT_EQ(innerEvents.back(), Event::EventCloseWindow);
    EXPECT_EQ(qty, 9);  // typed into the inner window, bound to the same variable
    freewindow(inner);
    freewindow(outer);
}

// Closing every window from the inner one: each window is asked with 514 as its loop runs again,
// innermost first. A window that refuses stays open and ends the round, so the user can go on
// in it; the next round asks every window afresh.
TEST_F(WindowCore, CloseAllAsksEachWindowInnermostFirstUntilOneRefuses) {
    struct Case {
        bool outerRefuses;
        std::vector<std::string> expected;
        std::size_t actionsLeft;  // the outer window closes without waiting for the user
    };
    const Case cases[] = {
        {false, {"inner 514", "outer 514"}, 1},
        {true, {"inner 514", "outer 514 refused", "outer 1", "inner 514", "outer 514"}, 0},
    };
    for (const Case& c : cases) {
        Window* outer = Prepare();
        OPENwindow(outer);
        std::vector<std::string> seen;
        int innerRuns = 0;
        bool refused = false;
        // Press OK in the outer window to open the inner one, which closes them all at once.
        if (c.outerRefuses)
            screen.Play({H::Press(3), H::CloseAll(), H::Press(3), H::CloseAll()});
        else
            screen.Play({H::Press(3), H::CloseAll(), H::Press(3)});
        StartEventLoop();
        int answer = 0;
        do {
            const Event event = EVENT();
            answer = 0;
            if (event == Event::EventAccepted && FIELD() == 3) {
                if (++innerRuns > 1) seen.push_back("outer 1");
                Window* inner = Prepare();
                OPENwindow(inner);
                StartEventLoop();
                do
                    if (EVENT() == Event::EventCloseAll) seen.push_back("inner 514");
                while (!EndEventLoop(0));
                freewindow(inner);
            } else if (event == Event::EventCloseAll) {
                const bool refuse = c.outerRefuses && !refused;
                seen.push_back(refuse ? "outer 514 refused" : "outer 514");
                refused = refused || refuse;
                answer = refuse ? 1 : 0;
            }
        } while (!EndEventLoop(answer));
        EXPECT_EQ(seen, c.expected) << "outer refuses: " << c.outerRefuses;
        EXPECT_FALSE(outer->open);
        EXPECT_EQ(screen.ActionsLeft(), c.actionsLeft);
        freewindow(outer);
    }
}

// A window that answers its 514 with +1 and then closes before the user is waited for (it saved
// first) lets the close of every window go on; one that waits for the user keeps the others open.
TEST_F(WindowCore, CloseAllHeldBackGoesOnOnlyWhenTheWindowClosesWithoutWaiting) {
    for (const bool waits : {false, true}) {
        Window* outer = Prepare();
        OPENwindow(outer);
        std::vector<std::string> seen;
        if (waits)
            screen.Play({H::Press(3), H::CloseAll(), H::CloseBox(), H::Press(3)});
        else
            screen.Play({H::Press(3), H::CloseAll(), H::Press(3)});
        StartEventLoop();
        do {
            if (EVENT() == Event::EventAccepted && FIELD() == 3 && seen.empty()) {
                Window* inner = Prepare();
                OPENwindow(inner);
                StartEventLoop();
                int answer = 0;
                do {
                    answer = 0;
                    if (EVENT() == Event::EventCloseAll) {
                        seen.push_back("inner 514 held");
                        if (!waits) POST(inner, Event::EventCloseWindow);  // the close its save would post
                        answer = 1;
                    } else if (EVENT() == Event::EventCloseWindow) {
                        seen.push_back("inner 513");
                    }
                } while (!EndEventLoop(answer));
                freewindow(inner);
            } else if (EVENT() == Event::EventAccepted) {
                seen.push_back("outer 1");
            } else if (EVENT() == Event::EventCloseAll) {
                seen.push_back("outer 514");
            }
        } while (!EndEventLoop(0));
        const std::vector<std::string> expected = waits ? std::vector<std::string>{"inner 514 held", "inner 513",
                                                                                   "outer 1"}
                                                        : std::vector<std::string>{"inner 514 held", "inner 513",
                                                                                   "outer 514"};
        EXPECT_EQ(seen, expected) << "waits: " << waits;
        EXPECT_EQ(screen.ActionsLeft(), waits ? 0u : 1u);
        freewindow(outer);
    }
}

TEST_F(WindowCore, PropertiesPlacementAndUnknownControls) {
    Window* w = Prepare();
    OPENwindow(w);
    SetPropS(w, PropXPos, "40");
    SetPropS(w, PropXPos, "-2147483648");  // the unset value leaves the position
    EXPECT_EQ(GetPropS(w, PropXPos), "40");
    EXPECT_EQ(GetPropS(w, PropResizable), "");
    SetPropS(w, PropMaximized, "1");
    EXPECT_EQ(GetPropS(w, PropMaximized), "1");
    EXPECT_EQ(GetPropS(w, PropKind, 2), std::to_string(KindNumber(ControlKind::Entry)));
    SetPropS(w, PropAlertKey, "77", 2, 255);
    EXPECT_EQ(GetPropS(w, PropAlertKey, 2, 255), "77");
    EXPECT_EQ(GetPropS(w, PropText, 99), "");
    SetPropS(w, PropText, "x", 99);
    SELECT(99);
    DISPLAY(99);
    DISABLE(99);
    EXPECT_EQ(CHOICE(99), 0);
    EXPECT_EQ(pwopen("test", "nothing", {}), nullptr);
    screen.Then(H::Key(2, 76)).Then(H::Key(2, 77));
    auto seen = RunLoop();
    EXPECT_EQ(seen[2].event, Event::EventAlertKey);
    EXPECT_EQ(KEYCODE(), 77);
    freewindow(w);
}

// The owning handle frees through freewindow: a window still open is closed first, so the
// thread no longer targets it.
TEST_F(WindowCore, AnOwnedWindowIsClosedAndFreedWhenItsHandleGoes) {
    {
        const OwnedWindow w(Prepare());
        OPENwindow(w.get());
        EXPECT_EQ(TargetWindow(), w.get());
    }
    EXPECT_EQ(TargetWindow(), nullptr);
}

TEST(MessageBoxes, AnswerFromTheQueueElseTheDefaultAndKeepTheText) {
    H screen;
    screen.Answer(rt::ButtonCode::ButtonNo);
    EXPECT_EQ(MessageBox("a|b", "T", StockIcon3, rt::ButtonCode::ButtonYes + rt::ButtonCode::ButtonNo,
                         rt::ButtonCode::ButtonYes),
              rt::ButtonCode::ButtonNo);
    EXPECT_EQ(MessageBox("c", "T", "", ButtonSet{}, ButtonCode{}), rt::ButtonCode::ButtonOk);  // no buttons: OK
    EXPECT_EQ(MessageBox("d", "T", "", rt::ButtonCode::ButtonYes + rt::ButtonCode::ButtonNo,
                         rt::ButtonCode::ButtonCancel),
              rt::ButtonCode::ButtonYes);  // default outside the set
    auto boxes = screen.Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "a|b");
    EXPECT_EQ(StockIconNumber(boxes[0].icon), 3);
    EXPECT_EQ(boxes[1].buttons, rt::ButtonCode::ButtonOk);
}

// SIGTERM while a window waits: it is asked to close as by its close box; a window that refuses
// is closed anyway, so the program always ends. Run in a child process: the quit is for good.
TEST_F(WindowCore, ASignalClosesEachWindowAsItsCloseBoxWouldAndEndsTheLoop) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto endsByQuit = [this] {
        quit::InstallSignalHandlers();
        Window* w = Prepare();
        OPENwindow(w);
        screen.Then(H::Look([](Window&) { raise(SIGTERM); })).Then(H::Press(3)).Then(H::Press(3));
        int closes = 0;
        RunLoop([&](Event e) { return e == Event::EventCloseWindow && ++closes ? 1 : 0; });  // refused: stays open
        // Asked once, refused, then closed; the user's further actions are not waited for.
        bool forced = !w->open && closes == 1 && quit::Requested() && screen.ActionsLeft() == 2;
        Window* second = Prepare();
        OPENwindow(second);
        auto seen = RunLoop();  // a later window is asked at once and lets the close pass
        return forced && !second->open && seen.back().event == Event::EventCloseWindow;
    };
    EXPECT_EXIT(std::exit(endsByQuit() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}
