// Start-up until the main window's first full frame in a tmux pane, and peak resident memory with
// that frame up, of the program (--screen=terminal) against bench_bare_ncurses_main_window, a bare
// ncurses program built on its own that draws the same window. The two start in the
// same pane, strictly in turn, and every ratio is from one adjacent pair (bench/paired.h). This
// benchmark runs its own tmux server (bench/tmux_server.h) and stops it at exit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/paired.h"
#include "bench/tmux_server.h"

namespace {

const std::string Program = std::string(BRW_PROGRAM) + " --screen=terminal";
const std::string Bare = BRW_BENCH_BINARY_DIR "/bench_bare_ncurses_main_window";
constexpr auto FrameWait = std::chrono::seconds(10);
constexpr auto AtRest = std::chrono::milliseconds(20);  // after the frame: the peak read is the start's

bench::TmuxServer& Server() {
    static bench::TmuxServer server(100, 30);
    return server;
}

// The window is whole once its bottom edge is in the pane under its buttons.
bool FullFrame(const std::string& pane) {
    std::size_t buttons = pane.find("[ Cancel ]");
    return buttons != std::string::npos && pane.find("\u2518", buttons) != std::string::npos;
}

long PeakKiB(const std::string& pid) {
    std::ifstream status("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

struct Start {
    double ns = -1;  // negative: no full frame
    double peakKiB = -1;
};

// Starts `command` in the pane (ending what ran there with SIGHUP; the pane is cleared) and waits
// for its first full frame.
Start StartInPane(const std::string& command) {
    auto t0 = std::chrono::steady_clock::now();
    if (!Server().Run("respawn-pane -k -t main \"exec " + command + "\"")) return {};
    std::string pane;
    while (std::chrono::steady_clock::now() - t0 < FrameWait) {
        pane.clear();
        if (!Server().Run("capture-pane -p -t main", &pane)) return {};
        if (!FullFrame(pane)) continue;
        Start s;
        s.ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        std::this_thread::sleep_for(AtRest);
        std::string pid;
        Server().Run("display -p -t main '#{pane_pid}'", &pid);
        s.peakKiB = static_cast<double>(PeakKiB(pid.substr(0, pid.find('\n'))));
        return s;
    }
    std::fprintf(stderr, "no full frame from %s; the pane:\n%s\n", command.c_str(), pane.c_str());
    return {};
}

// A side that starts `command` once a block and gives `figure` of that start; -1 when no frame.
bench::Side Starting(const std::string& command, double Start::*figure) {
    return [command, figure](std::size_t) {
        const Start s = StartInPane(command);
        return s.ns < 0 || s.peakKiB < 0 ? -1 : s.*figure;
    };
}

bool Warm() {
    // One untimed start of each first, so that neither side pays for the pane's first program.
    static const bool warm = Server().Ready() && StartInPane(Bare).ns >= 0 && StartInPane(Program).ns >= 0;
    return warm;
}

// BM_TerminalStart_Vs_Bare/memory: the program, then the bare program, in turn in the same pane,
// each ratio from one such pair: of the time to the frame (0), or of the peak memory (1).
void BM_TerminalStart_Vs_Bare(benchmark::State& state) {
    if (!Warm()) {
        state.SkipWithError("no full frame in tmux");
        return;
    }
    const auto figure = state.range(0) ? &Start::peakKiB : &Start::ns;
    bench::Pairs(state, Starting(Program, figure), Starting(Bare, figure),
                 state.range(0) ? bench::StartMemoryPairs : bench::StartTimePairs, false);
}
BRW_PAIRED(BM_TerminalStart_Vs_Bare)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
