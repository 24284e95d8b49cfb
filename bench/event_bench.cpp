// One event through a window controller's loop and dispatch, beside three baselines that make the
// same six virtual calls: directly; from a minimal loop (a std::deque of events and a switch); and
// from Qt's own QCoreApplication::postEvent and processEvents to a QObject. Every way queues its
// events in batches of 1,000 and then takes them; scripts/bench interleaves the repetitions in
// random order.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <cstdio>
#include <deque>

#include "framework/window/window_controller.h"
#include "runtime/headless/headless_screen.h"
#include "runtime/window.h"

namespace {

constexpr int Batch = 1000;  // events queued at each wait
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

struct Component final : fw::WINDOWCOMPONENT {
    long events = 0;
    void Teardown() override {}
    void Refresh(uint8_t) override {}
    uint8_t NeedsRefresh() override { return 0; }
    void RegisterAlerts() override {}
    fw::HandlerResult HandleEvent() override {
        ++events;
        return fw::ResultGoOn;
    }
    void PullFromScreen() override {}
    void Redisplay() override {}
};

struct Controller : fw::WindowController {
    int32_t value = 0;
    rt::Window* window = nullptr;
    Component first, second;

    fw::HandlerResult Setup() override {
        if (const fw::HandlerResult result = WindowController::Setup(); result != fw::ResultGoOn) return result;
        Definition();
        window = rt::pwopen("Bench$Window", "BENCH", {rt::Binding(value)});
        OpenWindow(window, nullptr);
        AddComponent(first);
        AddComponent(second);
        return fw::ResultGoOn;
    }
    ~Controller() override { rt::freewindow(window); }
};

// The six virtual calls dispatch makes for one field-selected event, each result looked at.
bool SameCalls(fw::WindowController* window, fw::WINDOWCOMPONENT* first, fw::WINDOWCOMPONENT* second) {
    bool stop = window->OnSelected() != fw::ResultGoOn;
    stop |= window->OnFieldEvent() != fw::ResultGoOn;
    stop |= first->HandleEvent() != fw::ResultGoOn;
    stop |= second->HandleEvent() != fw::ResultGoOn;
    stop |= first->NeedsRefresh() != 0;
    stop |= second->NeedsRefresh() != 0;
    return stop;
}

long ResidentKiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void CheckCount(benchmark::State& state, const Controller& controller) {
    if (controller.first.events < static_cast<long>(state.iterations())) state.SkipWithError("events lost");
}

// The whole path: the script queues events, RunEventLoop takes each from the queue and hands it
// to HandleEvent, which runs OnSelected, OnFieldEvent, both components and the refresh check.
void BM_Event_Ours(benchmark::State& state) {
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
    CheckCount(state, controller);
    controller.Teardown();
}

void BM_Event_DirectCalls(benchmark::State& state) {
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
        benchmark::DoNotOptimize(SameCalls(window, first, second));
    }
    CheckCount(state, controller);
    controller.Teardown();
}

void BM_Event_MinimalLoop(benchmark::State& state) {
    rt::HeadlessScreen screen;
    Controller controller;
    controller.Setup();
    struct Event {
        int kind;
        int field;
    };
    std::deque<Event> queue;
    while (state.KeepRunningBatch(Batch)) {
        for (int i = 0; i < Batch; ++i) queue.push_back({rt::EventSelected, Field});
        while (!queue.empty()) {
            Event e = queue.front();
            queue.pop_front();
            switch (e.kind) {
                case rt::EventSelected:
                    if (e.field == Field)
                        benchmark::DoNotOptimize(SameCalls(&controller, &controller.first, &controller.second));
                    break;
                default: break;
            }
        }
    }
    CheckCount(state, controller);
    controller.Teardown();
}

// Qt's receiver: its event() makes the same calls.
class QtReceiver : public QObject {
public:
    Controller* controller = nullptr;
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        benchmark::DoNotOptimize(SameCalls(controller, &controller->first, &controller->second));
        return true;
    }
};

void BM_Event_QtPostAndProcess(benchmark::State& state) {
    rt::HeadlessScreen screen;
    Controller controller;
    controller.Setup();
    QtReceiver receiver;
    receiver.controller = &controller;
    while (state.KeepRunningBatch(Batch)) {
        for (int i = 0; i < Batch; ++i) QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
    }
    CheckCount(state, controller);
    controller.Teardown();
}

BENCHMARK(BM_Event_Ours)->Iterations(1'000'000);
BENCHMARK(BM_Event_DirectCalls);
BENCHMARK(BM_Event_MinimalLoop);
BENCHMARK(BM_Event_QtPostAndProcess);

}  // namespace

int main(int argc, char** argv) {
    int qtArgc = 1;
    QCoreApplication application(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
