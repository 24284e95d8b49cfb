// Events through a window controller's loop and dispatch, against the same virtual calls made
// directly.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>

#include "framework/window/window_controller.h"
#include "runtime/headless/headless_screen.h"
#include "runtime/window.h"

namespace {

constexpr int Batch = 1000;  // events the script queues at each wait
constexpr int Field = 1;

const rt::WindowDef& Definition() {
    static const rt::WindowDef def = [] {
        rt::WindowDef d;
        d.module = "Bench$Window";
        d.label = "BENCH";
        rt::ControlDef entry;
        entry.name = "?VALUE";
        entry.kind = rt::ControlKind::Entry;
        entry.text = "n-14";
        d.controls.push_back(entry);
        rt::RegisterWindowDefinition(d);
        return d;
    }();
    return def;
}

struct Component : fw::WINDOWCOMPONENT {
    long events = 0;
    void Teardown() override {}
    void Refresh(uint8_t) override {}
    uint8_t NeedsRefresh() override { return 0; }
    void RegisterAlerts() override {}
    uint8_t HandleEvent() override {
        ++events;
        return 0;
    }
    void PullFromScreen() override {}
    void Redisplay() override {}
};

struct Controller : fw::WindowController {
    int32_t value = 0;
    rt::Window* window = nullptr;
    Component first, second;

    uint8_t Setup() override {
        if (const uint8_t result = WindowController::Setup()) return result;
        Definition();
        window = rt::pwopen("Bench$Window", "BENCH", {rt::Binding(value)});
        OpenWindow(window, nullptr);
        AddComponent(first);
        AddComponent(second);
        return 0;
    }
    ~Controller() override { rt::freewindow(window); }
};

long ResidentKiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The whole path: the script queues events, RunEventLoop takes each from the queue and hands it
// to HandleEvent, which runs OnSelected, OnFieldEvent, both components and the refresh check.
void BM_EventThroughLoop(benchmark::State& state) {
    rt::HeadlessScreen screen;
    Controller controller;
    controller.Setup();
    long residentAfterFirstBatch = 0;
    rt::HeadlessScreen::Action feed = [&](rt::HeadlessScreen& s, rt::Window&) {
        if (!state.KeepRunningBatch(Batch)) return;  // no more events: the screen closes the window
        for (int i = 0; i < Batch; ++i) rt::POST(rt::EventSelected, Field);
        if (residentAfterFirstBatch == 0) residentAfterFirstBatch = ResidentKiB();
        s.Then(feed);
    };
    screen.Then(feed);
    controller.RunEventLoop();
    state.counters["rss_growth_KiB"] = static_cast<double>(ResidentKiB() - residentAfterFirstBatch);
    if (controller.first.events < static_cast<long>(state.iterations())) state.SkipWithError("events lost");
    controller.Teardown();
}
BENCHMARK(BM_EventThroughLoop)->Iterations(1'000'000)->Unit(benchmark::kNanosecond);

// The baseline: the virtual calls that dispatch makes for one such event, made directly.
void BM_SameVirtualCallsDirectly(benchmark::State& state) {
    rt::HeadlessScreen screen;
    Controller controller;
    controller.Setup();
    fw::WindowController* window = &controller;
    fw::WINDOWCOMPONENT* first = &controller.first;
    fw::WINDOWCOMPONENT* second = &controller.second;
    for (auto _ : state) {
        benchmark::DoNotOptimize(window);
        benchmark::DoNotOptimize(first);
        benchmark::DoNotOptimize(second);
        uint8_t result = window->OnSelected();
        result |= window->OnFieldEvent();
        result |= first->HandleEvent();
        result |= second->HandleEvent();
        result |= first->NeedsRefresh();
        result |= second->NeedsRefresh();
        benchmark::DoNotOptimize(result);
    }
    controller.Teardown();
}
BENCHMARK(BM_SameVirtualCallsDirectly)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
