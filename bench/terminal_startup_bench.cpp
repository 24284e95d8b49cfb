// Start-up until the main window's first full frame in a tmux pane, and peak resident memory with
// that frame up, of the program (--screen=terminal) against bench_bare_ncurses_main_window, a bare
// ncurses program built on its own that draws the same window. Each iteration starts both in the
// same pane, one after the other (the first of the two alternating), so that a round's figures of
// the two sides are taken side by side; a round reports the medians of its starts as counters.
// This benchmark runs its own tmux server (bench/tmux_server.h) and stops it at exit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/tmux_server.h"

namespace {

const std::string Program = std::string(BRW_PROGRAM) + " --screen=terminal";
const std::string Bare = BRW_BENCH_BINARY_DIR "/bench_bare_ncurses_main_window";
constexpr int PairsPerRound = 8;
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

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_TerminalStart(benchmark::State& state) {
    // One untimed start of each first, so that neither side pays for the pane's first program.
    static const bool warm = Server().Ready() && StartInPane(Bare).ns >= 0 && StartInPane(Program).ns >= 0;
    if (!warm) {
        state.SkipWithError("no full frame in tmux");
        return;
    }
    std::vector<double> programNs, bareNs, programKiB, bareKiB;
    bool bareFirst = true;
    for (auto _ : state) {
        Start first = StartInPane(bareFirst ? Bare : Program);
        Start second = StartInPane(bareFirst ? Program : Bare);
        const Start& b = bareFirst ? first : second;
        const Start& p = bareFirst ? second : first;
        if (b.ns < 0 || p.ns < 0 || b.peakKiB < 0 || p.peakKiB < 0) {
            state.SkipWithError("a frame did not appear");
            return;
        }
        bareNs.push_back(b.ns);
        programNs.push_back(p.ns);
        bareKiB.push_back(b.peakKiB);
        programKiB.push_back(p.peakKiB);
        bareFirst = !bareFirst;
    }
    state.counters["program_ns"] = Median(programNs);
    state.counters["bare_ns"] = Median(bareNs);
    state.counters["program_peak_KiB"] = Median(programKiB);
    state.counters["bare_peak_KiB"] = Median(bareKiB);
}
BENCHMARK(BM_TerminalStart)->Iterations(PairsPerRound)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
