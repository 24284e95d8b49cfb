// What the screens' descriptor tests share: a window watches the read end of a pipe, and waits for
// input while another thread first leaves the pipe quiet, then writes a byte, then hangs up.
#pragma once

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/window.h"

struct DescriptorOutcome {
    std::vector<int32_t> codes;                    // each EventNotify's code, in order
    std::vector<int32_t> parameters;               // and its parameter
    std::vector<ssize_t> reads;                    // what the handler read from the pipe at each
    std::chrono::nanoseconds idleCpu{-1};          // CPU time the waiting thread used in 300 ms of quiet
    long idleWakes = -1;                           // and how often it woke in them (context switches)
    std::chrono::steady_clock::duration waited{};  // from the write to the first notification
};

// Opens a window that watches the pipe with code 7 and waits for input. Another thread measures the
// waiting thread's CPU time over 300 ms of quiet, then writes a byte (the handler reads it), then
// closes the write end. The loop ends after the second notification. Should one be lost, `nudge`
// (from that thread, 5 s later) ends the wait some other way, so that the test ends.
inline DescriptorOutcome WatchAPipe(const std::function<void()>& nudge) {
    using Clock = std::chrono::steady_clock;
    using std::chrono::milliseconds;
    static const rt::WindowDef def{.module = "test",
                                   .label = "Watch",
                                   .caption = "Watch",
                                   .w = 120,
                                   .h = 40,
                                   .controls = {{.name = "?P", .kind = rt::ControlKind::Prompt, .text = "Waiting"}}};
    rt::RegisterWindowDefinition(def);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    rt::Window* w = rt::pwopen("test", "Watch", {});
    rt::OPENwindow(w);
    rt::WatchDescriptor(w, pipeFds[0], 7);
    DescriptorOutcome outcome;
    clockid_t waiting;
    pthread_getcpuclockid(pthread_self(), &waiting);
    auto cpu = [waiting] {
        timespec t{};
        clock_gettime(waiting, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    };
    // A thread's context switches so far, from the kernel's account of it.
    auto switches = [tid = gettid()] {
        std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
        long all = 0;
        for (std::string line; std::getline(status, line);)
            if (line.find("ctxt_switches:") != std::string::npos) all += std::stol(line.substr(line.find(':') + 1));
        return all;
    };
    std::atomic<int> taken{0};
    std::atomic<Clock::rep> wroteAt{0};
    auto awaitTaken = [&taken](int count) {
        for (int i = 0; i < 100 && taken < count; ++i) std::this_thread::sleep_for(milliseconds(50));
        return taken >= count;
    };
    std::thread writer([&] {
        std::this_thread::sleep_for(milliseconds(200));  // the window waits by then
        const auto before = cpu();
        const long switchesBefore = switches();
        std::this_thread::sleep_for(milliseconds(300));
        outcome.idleCpu = cpu() - before;
        outcome.idleWakes = switches() - switchesBefore;
        wroteAt = Clock::now().time_since_epoch().count();
        (void)!write(pipeFds[1], "x", 1);
        if (!awaitTaken(1)) nudge();
        close(pipeFds[1]);
        if (!awaitTaken(2)) nudge();
    });
    const rt::QueuedEvent* e = &rt::StartEventLoop();
    while (e != nullptr) {
        int32_t code = 0, thread = 0, parameter = 0;
        bool last = false;
        if (rt::NOTIFICATION(code, thread, parameter) != 0) {
            if (outcome.codes.empty())
                outcome.waited = Clock::now() - Clock::time_point(Clock::duration(wroteAt.load()));
            char byte;
            outcome.codes.push_back(code);
            outcome.parameters.push_back(parameter);
            outcome.reads.push_back(read(pipeFds[0], &byte, 1));
            ++taken;
            last = outcome.codes.size() == 2;
        }
        e = rt::TakeNextEvent(last ? rt::LoopAction::EndLoop : rt::LoopAction::RunDefault);
    }
    writer.join();
    rt::freewindow(w);
    close(pipeFds[0]);
    return outcome;
}

// What every screen must give, "" when it did: the byte, then the hang-up, each told once, and a
// quiet wait that used no CPU to speak of and hardly woke (a poll in a loop would wake all along).
inline std::string DescriptorFault(const DescriptorOutcome& o) {
    if (o.codes != std::vector<int32_t>{7, 7}) return "not two notifications with the pipe's code";
    if (o.reads != std::vector<ssize_t>{1, 0}) return "not the byte, then the hang-up";
    if (o.waited > std::chrono::seconds(2)) return "the wait went on after the write";
    if (o.idleCpu < std::chrono::nanoseconds(0)) return "the waiting thread's CPU time was not read";
    if (o.idleCpu > std::chrono::milliseconds(30))
        return "the quiet wait used " + std::to_string(o.idleCpu.count() / 1000) + " us of CPU";
    if (o.idleWakes < 0 || o.idleWakes > 2) return "the quiet wait woke " + std::to_string(o.idleWakes) + " times";
    return "";
}
