// A window waiting for a key on the terminal screen wakes for an event that another thread hands over.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "../wake_sequence.h"
#include "tests/runtime/descriptor_sequence.h"
#include "typed_terminal.h"

TEST_F(TerminalTest, ANotificationFromAnotherThreadEndsTheWaitForAKey) {
    screen->Then("");  // the screen then waits for a key that does not come
    const int typeFd = TypeFd();
    const WakeOutcome outcome = NotifyAWaitingWindow([typeFd] { (void)!write(typeFd, "x", 1); });
    EXPECT_EQ(outcome.opening, (std::vector<rt::Event>{rt::Event::EventOpenWindow, rt::Event::EventGainFocus}));
    EXPECT_EQ(outcome.event, rt::Event::EventNotify);
    EXPECT_LT(outcome.waited, std::chrono::seconds(2)) << "the wait went on after the notification";
    EXPECT_NE(outcome.endedLoop, 0);
}

// Eight threads notify a window from the moment it opens, so that its queue never runs empty: the
// window is shown all the same, and an Escape typed during the flood reaches it and closes it.
TEST_F(TerminalTest, AWindowFloodedFromItsOpeningIsShownAndTakesTheKeysTypedMeanwhile) {
    using Clock = std::chrono::steady_clock;
    static const rt::WindowDef def{.module = "test",
                                   .label = "Flood",
                                   .caption = "Flooded",
                                   .w = 120,
                                   .h = 40,
                                   .controls = {{.name = "?P", .kind = rt::ControlKind::Prompt, .text = "Busy"}}};
    rt::RegisterWindowDefinition(def);
    rt::Window* w = rt::pwopen("test", "Flood", {});
    rt::OPENwindow(w);
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::vector<std::thread> senders;
    for (int i = 0; i < 8; ++i) {
        senders.emplace_back([&] {
            while (!stop) {
                rt::NOTIFY(w, 1, 0);
                ++sent;
            }
        });
    }
    // The flood is under way (the inbox nearly full) before the loop first looks at the queue.
    while (sent < 1000) std::this_thread::yield();
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    bool shown = false;
    int events = 0;
    rt::StartEventLoop();
    do {
        // A handler does some work, so that the senders keep well ahead of the loop: the queue
        // holds some 60 ms of it, which a loaded machine's pauses of the senders do not drain.
        volatile int work = 0;
        while (work < 30000) work = work + 1;
        if (++events == 2000) {
            shown = screen->Shown().Has("Busy");
            EXPECT_EQ(write(TypeFd(), keys::Escape.data(), keys::Escape.size()), 1);
        }
    } while (!rt::EndEventLoop(Clock::now() > deadline ? -1 : 0));
    const bool closedByEscape = !w->open;
    stop = true;
    for (std::thread& t : senders) t.join();
    EXPECT_GE(events, 2000);
    EXPECT_TRUE(shown) << "the window was not drawn during the flood";
    EXPECT_TRUE(closedByEscape) << "the Escape never reached the window";
    rt::freewindow(w);
}

// A descriptor the window watches is waited on with the terminal: a byte and a hang-up each reach
// the window, and the wait between uses no CPU.
TEST_F(TerminalTest, AWatchedDescriptorIsWaitedOnBesideTheTerminal) {
    screen->HangUp();  // nothing is typed while the window waits, but an Escape should a wake be lost
    const int typeFd = TypeFd();
    const DescriptorOutcome outcome = WatchAPipe([typeFd] { (void)!write(typeFd, keys::Escape.data(), 1); });
    EXPECT_EQ(DescriptorFault(outcome), "");
}
