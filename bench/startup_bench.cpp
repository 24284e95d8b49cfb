// Start-up and peak memory of the program against a bare Qt program built on its own with the
// widgets of the program's main window (bench_bare_qt_main_window). Each iteration starts a fresh
// process; both end at once when their window is exposed (the program under BRW_EXIT_WHEN_SHOWN).
//   Under Xvfb: from spawning the process until the X server reports its window mapped (MapNotify
//   on the root window, watched through xcb). This benchmark starts its own Xvfb on a display the
//   server picks itself (-displayfd) and stops it by its id at exit.
//   Offscreen (QT_QPA_PLATFORM=offscreen): from spawning the process until it has ended.
//   Peak resident memory: /usr/bin/time -v's "Maximum resident set size" of the same runs.
// scripts/bench interleaves the repetitions of the two sides in random order.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "bench/bench_process.h"

namespace {

const std::string Program = BRW_PROGRAM;
const std::string Bare = BRW_BENCH_BINARY_DIR "/bench_bare_qt_main_window";

const std::string& ConfigHome() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/brw-startup-bench-XXXXXX";
        return std::string(::mkdtemp(pattern));
    }();
    return dir;
}

// An X server of this benchmark's own.
class Xvfb {
public:
    Xvfb() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                              "1280x1024x24", "-nolisten",  "tcp",      nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        char number[32] = {};
        ssize_t n = pid_ ? ::read(fds[0], number, sizeof number - 1) : 0;
        ::close(fds[0]);
        if (n <= 0) return;
        display_ = ":" + std::string(number, std::strcspn(number, "\n"));
        connection_ = xcb_connect(display_.c_str(), nullptr);
        if (xcb_connection_has_error(connection_)) return;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, screen->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
        ready_ = true;
    }
    ~Xvfb() {
        if (connection_) xcb_disconnect(connection_);
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool Ready() const { return ready_; }
    const std::string& Display() const { return display_; }

    // Forgets the events of earlier runs.
    void Drain() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) std::free(event);
    }

    // Seconds from `start` until a window created since the last Drain is mapped; negative when
    // none is within ten seconds.
    double UntilMapped(std::chrono::steady_clock::time_point start) {
        std::set<xcb_window_t> created;
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const uint8_t type = event->response_type & 0x7f;
                bool mapped = false;
                if (type == XCB_CREATE_NOTIFY) {
                    created.insert(reinterpret_cast<xcb_create_notify_event_t*>(event)->window);
                } else if (type == XCB_MAP_NOTIFY) {
                    mapped = created.count(reinterpret_cast<xcb_map_notify_event_t*>(event)->window) != 0;
                }
                std::free(event);
                if (mapped) return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            }
            pollfd p{xcb_get_file_descriptor(connection_), POLLIN, 0};
            if (::poll(&p, 1, 10'000) <= 0) return -1;
        }
    }

private:
    pid_t pid_ = 0;
    std::string display_;
    xcb_connection_t* connection_ = nullptr;
    bool ready_ = false;
};

Xvfb& Server() {
    static Xvfb server;
    return server;
}

std::vector<std::string> Environment(bool offscreen) {
    std::vector<std::string> env = {"BRW_EXIT_WHEN_SHOWN=1", "XDG_CONFIG_HOME=" + ConfigHome()};
    if (offscreen)
        env.push_back("QT_QPA_PLATFORM=offscreen");
    else
        env.insert(env.end(), {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + Server().Display()});
    return env;
}

// Spawns the process and gives the seconds until its window was mapped; the process has ended.
double StartUnderXvfb(const std::string& program) {
    Server().Drain();
    auto start = std::chrono::steady_clock::now();
    std::unique_ptr<bench::Spawned> child = bench::Spawn({program}, Environment(false));
    if (!child) return -1;
    double seconds = Server().UntilMapped(start);
    return child->Wait().ok ? seconds : -1;
}

void Start(benchmark::State& state, const std::string& program, bool offscreen) {
    if (!offscreen && !Server().Ready()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    // One untimed client first pays for the server's first connection, for neither side.
    if (!offscreen) {
        static const bool warm = StartUnderXvfb(Bare) >= 0;
        (void)warm;
    }
    for (auto _ : state) {
        if (offscreen) {
            if (!bench::RunProcess({program}, Environment(true)).ok) state.SkipWithError("the program failed");
        } else {
            double seconds = StartUnderXvfb(program);
            if (seconds < 0) {
                state.SkipWithError("the window was not mapped");
                return;
            }
            state.SetIterationTime(seconds);
        }
    }
}

// The peak resident set /usr/bin/time -v reports for one run.
void PeakMemory(benchmark::State& state, const std::string& program, bool offscreen) {
    if (!offscreen && !Server().Ready()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    const std::string report = ConfigHome() + "/time.txt";
    double total = 0;
    for (auto _ : state) {
        if (!bench::RunProcess({"/usr/bin/time", "-v", "-o", report, program}, Environment(offscreen)).ok) {
            state.SkipWithError("the program failed");
            return;
        }
        std::ifstream in(report);
        std::string line;
        long kib = 0;
        while (std::getline(in, line))
            if (line.find("Maximum resident set size") != std::string::npos)
                kib = std::stol(line.substr(line.rfind(':') + 1));
        total += static_cast<double>(kib);
    }
    state.counters["peak_KiB"] = total / static_cast<double>(state.iterations());
}

void BM_Start_Xvfb_Ours(benchmark::State& state) { Start(state, Program, false); }
void BM_Start_Xvfb_BareQt(benchmark::State& state) { Start(state, Bare, false); }
void BM_Start_Offscreen_Ours(benchmark::State& state) { Start(state, Program, true); }
void BM_Start_Offscreen_BareQt(benchmark::State& state) { Start(state, Bare, true); }
void BM_PeakMemory_Xvfb_Ours(benchmark::State& state) { PeakMemory(state, Program, false); }
void BM_PeakMemory_Xvfb_BareQt(benchmark::State& state) { PeakMemory(state, Bare, false); }
void BM_PeakMemory_Offscreen_Ours(benchmark::State& state) { PeakMemory(state, Program, true); }
void BM_PeakMemory_Offscreen_BareQt(benchmark::State& state) { PeakMemory(state, Bare, true); }

BENCHMARK(BM_Start_Xvfb_Ours)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Start_Xvfb_BareQt)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Start_Offscreen_Ours)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Start_Offscreen_BareQt)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemory_Xvfb_Ours)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemory_Xvfb_BareQt)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemory_Offscreen_Ours)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemory_Offscreen_BareQt)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(ConfigHome());
    return 0;
}
