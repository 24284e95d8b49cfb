// A window waiting for a key on the terminal screen wakes for an event that another thread hands over.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "runtime/window.h"
#include "typed_terminal.h"

TEST_F(TerminalTest, ANotificationFromAnotherThreadEndsTheWaitForAKey) {
    using Clock = std::chrono::steady_clock;
    static const rt::WindowDef def{.module = "test",
                                   .label = "Wake",
                                   .caption = "Wake",
                                   .w = 120,
                                   .h = 40,
                                   .controls = {{.name = "?P", .kind = rt::ControlKind::Prompt, .text = "Waiting"}}};
    rt::RegisterWindowDefinition(def);
    rt::Window* w = rt::pwopen("test", "Wake", {});
    rt::OPENwindow(w);
    rt::StartEventLoop();
    ASSERT_EQ(rt::EVENT(), rt::EventOpenWindow);
    ASSERT_EQ(rt::EndEventLoop(0), 0);
    ASSERT_EQ(rt::EVENT(), rt::EventGainFocus);

    screen->Then("");  // the screen then waits for a key that does not come
    std::atomic<Clock::rep> sentAt{0};
    std::atomic<bool> taken{false};
    const int typeFd = TypeFd();
    std::thread notifier([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the window waits by then
        sentAt = Clock::now().time_since_epoch().count();
        rt::NOTIFY(w, 5, 6);
        // Should the wake be lost, a key ends the wait late, so the test ends.
        for (int i = 0; i < 100 && !taken; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!taken) (void)!write(typeFd, "x", 1);
    });
    EXPECT_EQ(rt::EndEventLoop(0), 0);  // waits for a key until the notification comes
    const auto waited = Clock::now() - Clock::time_point(Clock::duration(sentAt.load()));
    taken = true;
    notifier.join();
    EXPECT_EQ(rt::EVENT(), rt::EventNotify);
    EXPECT_LT(waited, std::chrono::seconds(2)) << "the wait went on after the notification";
    rt::freewindow(w);
    EXPECT_NE(rt::EndEventLoop(-1), 0);
}
