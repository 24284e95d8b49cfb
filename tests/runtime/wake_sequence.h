// What the screens' wake tests share: a window waits for input while another thread notifies it.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "runtime/window.h"

struct WakeOutcome {
    std::vector<rt::Event> opening;                // the events before the wait: 515, 517
    rt::Event event = rt::Event::EventNone;        // the event that ended the wait
    std::chrono::steady_clock::duration waited{};  // from the notification to the end of the wait
    int endedLoop = 0;                             // EndEventLoop once the window is freed: non-zero
};

// Opens a window, lets its loop take the opening events and then wait for input; 300 ms later
// another thread notifies the window. Should the wake be lost, `nudge` (from that thread, 5 s
// later) ends the wait some other way, so that the test ends.
inline WakeOutcome NotifyAWaitingWindow(const std::function<void()>& nudge) {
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
    WakeOutcome outcome;
    rt::StartEventLoop();
    outcome.opening.push_back(rt::EVENT());
    rt::EndEventLoop(0);
    outcome.opening.push_back(rt::EVENT());

    std::atomic<Clock::rep> sentAt{0};
    std::atomic<bool> taken{false};
    std::thread notifier([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the window waits by then
        sentAt = Clock::now().time_since_epoch().count();
        rt::NOTIFY(w, 5, 6);
        for (int i = 0; i < 100 && !taken; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!taken) nudge();
    });
    rt::EndEventLoop(0);  // waits for input until the notification comes
    outcome.waited = Clock::now() - Clock::time_point(Clock::duration(sentAt.load()));
    taken = true;
    notifier.join();
    outcome.event = rt::EVENT();
    rt::freewindow(w);
    outcome.endedLoop = rt::EndEventLoop(-1);
    return outcome;
}
