// One event through a window controller's loop and dispatch, beside three baselines that make the
// same calls (the window's OnSelected and OnFieldEvent, each component's HandleEvent and
// NeedsRefresh): directly; from a minimal loop (a std::deque of events and a switch); and from Qt's
// own QCoreApplication::postEvent and processEvents to a QObject. Every baseline reaches the
// window and the components through pointers filled at run time and one out-of-line function of
// another file (brw_bench_same_calls), whose calls the build checks are all indirect. Every way
// queues its events in batches of 1,000 and then takes them; each ratio is from adjacent pairs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <cstdio>
#include <deque>
#include <vector>

#include "bench/event_calls.h"
#include "bench/paired.h"
#include "framework/window/window_controller.h"
#include "runtime/headless/headless_screen.h"
#include "runtime/screen.h"
#include "runtime/window.h"

namespace {

constexpr std::size_t Batch = 1000;  // events queued at each wait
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
        return fw::HandlerResult::ResultGoOn;
    }
    void PullFromScreen() override {}
    void Redisplay() override {}
};

// A window with `count` components, set up on the headless screen of the caller.
struct Controller : fw::WindowController {
    int32_t value = 0;
    rt::Window* window = nullptr;
    std::vector<Component> parts;
    std::vector<fw::WINDOWCOMPONENT*> pointers;  // the baselines' view of the same components

    explicit Controller(std::size_t count) : parts(count) {
        for (Component& c : parts) pointers.push_back(&c);
    }
    fw::HandlerResult Setup() override {
        if (const fw::HandlerResult result = WindowController::Setup(); result != fw::HandlerResult::ResultGoOn)
            return result;
        Definition();
        window = rt::pwopen("Bench$Window", "BENCH", {rt::Binding(value)});
        OpenWindow(window, nullptr);
        for (Component& c : parts) AddComponent(c);
        return fw::HandlerResult::ResultGoOn;
    }
    ~Controller() override { rt::freewindow(window); }
    bool AllSeen(std::size_t events) const {
        for (const Component& c : parts)
            if (c.events < static_cast<long>(events)) return false;
        return true;
    }
};

std::size_t Components(const benchmark::State& state) { return static_cast<std::size_t>(state.range(0)); }

// Whole batches of at least `ops` events.
std::size_t Batches(std::size_t ops) { return std::max<std::size_t>(1, (ops + Batch - 1) / Batch); }

long ResidentKiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The whole path, on a fresh window of `components` components: the script queues events,
// RunEventLoop takes each from the queue and hands it to HandleEvent, which runs OnSelected,
// OnFieldEvent, the components and the refresh check. The mean nanoseconds of one event (set-up
// and tear-down not timed), -1 when events were lost; `growthKiB` gets the resident memory's
// growth after the first batch. The screen that was the process's before is its screen again after.
double RunOurs(std::size_t components, std::size_t ops, long* growthKiB = nullptr) {
    struct Restore {
        rt::Screen& previous = rt::CurrentScreen();
        ~Restore() { rt::SetScreen(&previous); }
    } restore;
    rt::HeadlessScreen screen;
    Controller controller(components);
    if (controller.Setup() != fw::HandlerResult::ResultGoOn) return -1;
    const std::size_t batches = Batches(ops);
    std::size_t fed = 0;
    long residentAfterFirstBatch = 0;
    double start = 0, end = 0;
    rt::HeadlessScreen::Action feed = [&](rt::HeadlessScreen& s, rt::Window&) {
        if (fed == 0) start = bench::NowNs();
        if (fed == batches) {  // no more events: the screen closes the window
            end = bench::NowNs();
            return;
        }
        for (std::size_t i = 0; i < Batch; ++i) rt::POST(rt::Event::EventSelected, Field);
        if (++fed == 1) residentAfterFirstBatch = ResidentKiB();
        s.Then(feed);
    };
    screen.Then(feed);
    controller.RunEventLoop();
    if (growthKiB) *growthKiB = ResidentKiB() - residentAfterFirstBatch;
    const bool seen = end > 0 && controller.AllSeen(batches * Batch);
    controller.Teardown();
    return seen ? (end - start) / static_cast<double>(batches * Batch) : -1;
}

// A window set up once for a baseline; its components are reached only through `pointers`.
struct Baseline {
    rt::HeadlessScreen screen;
    Controller controller;
    explicit Baseline(std::size_t components) : controller(components) { controller.Setup(); }
    ~Baseline() { controller.Teardown(); }
    bool Calls() { return brw_bench_same_calls(&controller, controller.pointers.data(), controller.pointers.size()); }
};

bench::Side Ours(std::size_t components) {
    return [components](std::size_t ops) { return RunOurs(components, ops); };
}

bench::Side DirectCalls(Baseline& b) {
    return [&b](std::size_t ops) { return bench::TimeOps(ops, [&] { benchmark::DoNotOptimize(b.Calls()); }); };
}

bench::Side MinimalLoop(Baseline& b) {
    return [&b](std::size_t ops) {
        struct Event {
            rt::Event kind;
            int field;
        };
        std::deque<Event> queue;
        const std::size_t batches = Batches(ops);
        const double start = bench::NowNs();
        for (std::size_t n = 0; n < batches; ++n) {
            for (std::size_t i = 0; i < Batch; ++i) queue.push_back({rt::Event::EventSelected, Field});
            while (!queue.empty()) {
                const Event e = queue.front();
                queue.pop_front();
                switch (e.kind) {
                    case rt::Event::EventSelected:
                        if (e.field == Field) benchmark::DoNotOptimize(b.Calls());
                        break;
                    default: break;
                }
            }
        }
        return (bench::NowNs() - start) / static_cast<double>(batches * Batch);
    };
}

// Qt's receiver: its event() makes the same calls.
class QtReceiver : public QObject {
public:
    Baseline* baseline = nullptr;
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        benchmark::DoNotOptimize(baseline->Calls());
        return true;
    }
};

bench::Side QtPostAndProcess(QtReceiver& receiver) {
    return [&receiver](std::size_t ops) {
        const std::size_t batches = Batches(ops);
        const double start = bench::NowNs();
        for (std::size_t n = 0; n < batches; ++n) {
            for (std::size_t i = 0; i < Batch; ++i) QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
            QCoreApplication::processEvents();
        }
        return (bench::NowNs() - start) / static_cast<double>(batches * Batch);
    };
}

void BM_Event_Ours_Vs_DirectCalls(benchmark::State& state) {
    Baseline b(Components(state));
    bench::Pairs(state, Ours(Components(state)), DirectCalls(b));
}

void BM_Event_Ours_Vs_MinimalLoop(benchmark::State& state) {
    Baseline b(Components(state));
    bench::Pairs(state, Ours(Components(state)), MinimalLoop(b));
}

void BM_Event_Ours_Vs_QtPostAndProcess(benchmark::State& state) {
    Baseline b(Components(state));
    QtReceiver receiver;
    receiver.baseline = &b;
    bench::Pairs(state, Ours(Components(state)), QtPostAndProcess(receiver));
}

// Dispatch as the components grow, against the same path with two.
void BM_Event_Ours_Vs_TwoComponents(benchmark::State& state) { bench::Pairs(state, Ours(Components(state)), Ours(2)); }

// The resident memory's growth over a million events, in KiB.
void BM_Event_ResidentGrowth(benchmark::State& state) {
    bench::Alone(
        state,
        [](std::size_t) {
            long growth = 0;
            return RunOurs(2, 1'000'000, &growth) < 0 ? -1.0 : static_cast<double>(growth);
        },
        3, false);
}

BRW_PAIRED(BM_Event_Ours_Vs_DirectCalls)->Arg(2)->Arg(16)->Arg(64);
BRW_PAIRED(BM_Event_Ours_Vs_MinimalLoop)->Arg(2)->Arg(16)->Arg(64);
BRW_PAIRED(BM_Event_Ours_Vs_QtPostAndProcess)->Arg(2);
BRW_PAIRED(BM_Event_Ours_Vs_TwoComponents)->Arg(2)->Arg(16)->Arg(64);
BRW_PAIRED(BM_Event_ResidentGrowth);

}  // namespace

int main(int argc, char** argv) {
    int qtArgc = 1;
    QCoreApplication application(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
