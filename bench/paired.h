// Every ratio of the table from adjacent pairs: the measured side and its baseline are timed in
// strictly alternating blocks (A, B, A, B, ...) and each ratio is one block of A over the block of
// B that follows it, so that a busy moment of a shared machine falls on one pair, not on one side.
// A benchmark runs once (one iteration) and leaves its figures as counters: the measured side's
// median, min and max per operation ("ns", "ns_min", "ns_max"), the baseline's ("base_ns", ...)
// and the ratio's ("ratio", "ratio_min", "ratio_max"). bench/report.py reads them.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// One side: runs `ops` operations and gives the figure of one of them (for a time, the mean
// nanoseconds; the side times only what it measures, so it can leave its own set-up out). A
// negative figure is a failure, which ends the benchmark with an error.
using Side = std::function<double(std::size_t ops)>;

inline constexpr int DefaultPairs = 15;
// Rows that start processes in turn. A start's time spreads widely from one start to the next
// (0.8 to 1.2 of the other side's within a run), so its median takes many pairs to settle; a
// start's peak memory barely moves.
inline constexpr int StartTimePairs = 101;
inline constexpr int StartMemoryPairs = 21;
// A block lasts about this long, so that the clock's own cost and a single interruption vanish in
// it; a side that takes longer for one operation runs one operation a block.
inline constexpr double BlockNs = 20e6;

// Nanoseconds since an arbitrary start, for the sides' own timing.
inline double NowNs() {
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Times `run` over `ops` operations of a loop: the mean nanoseconds of one.
template <class Run>
double TimeOps(std::size_t ops, Run run) {
    const double start = NowNs();
    for (std::size_t i = 0; i < ops; ++i) run();
    return (NowNs() - start) / static_cast<double>(ops);
}

// Times `run` over `ops` operations, each after an untimed `prepare`: the mean nanoseconds of one
// `run`, on the clock `now` (NowNs, or ThreadCpuNs for processor time).
template <class Prepare, class Run>
double TimeOpsAfter(std::size_t ops, Prepare prepare, Run run, double (*now)() = NowNs) {
    double total = 0;
    for (std::size_t i = 0; i < ops; ++i) {
        prepare();
        const double start = now();
        run();
        total += now() - start;
    }
    return total / static_cast<double>(ops);
}

// The calling thread's processor time in nanoseconds.
inline double ThreadCpuNs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

namespace detail {

struct Spread {
    double median, min, max;
};

inline Spread SpreadOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {median, v.front(), v.back()};
}

// The operations a block of `side` holds: from one, grown towards what the last trial says will
// fill BlockNs (at least doubled, at most 64 times) until a block lasts half of it or more. The
// trials warm the side up. For a side that is not timed (`timed` false) one operation a block.
inline std::size_t Calibrate(const Side& side, bool timed) {
    if (!timed) return 1;
    std::size_t ops = 1;
    for (;;) {
        const double each = side(ops);
        if (each < 0) return 0;
        if (each * static_cast<double>(ops) >= BlockNs / 2 || ops >= (std::size_t{1} << 30)) break;
        const double wanted = BlockNs / std::max(each, 1.0);
        ops = std::max(ops * 2, std::min(static_cast<std::size_t>(wanted), ops * 64));
    }
    return ops;
}

inline void Counters(benchmark::State& state, const std::string& prefix, const Spread& s) {
    state.counters[prefix] = s.median;
    state.counters[prefix + "_min"] = s.min;
    state.counters[prefix + "_max"] = s.max;
}

}  // namespace detail

// Times `measured` and `baseline` in `pairs` adjacent pairs. `timed`: the sides give nanoseconds
// and their blocks are sized to BlockNs; otherwise (a count, a process's peak memory) every block
// is one operation.
inline void Pairs(benchmark::State& state, const Side& measured, const Side& baseline, int pairs = DefaultPairs,
                  bool timed = true) {
    for (auto _ : state) {
        const std::size_t opsA = detail::Calibrate(measured, timed), opsB = detail::Calibrate(baseline, timed);
        if (opsA == 0 || opsB == 0) {
            state.SkipWithError("a side failed");
            return;
        }
        std::vector<double> a, b, ratios;
        for (int i = 0; i < pairs; ++i) {
            const double x = measured(opsA), y = baseline(opsB);
            if (x < 0 || y < 0) {
                state.SkipWithError("a side failed");
                return;
            }
            a.push_back(x);
            b.push_back(y);
            if (y > 0) ratios.push_back(x / y);
        }
        detail::Counters(state, "ns", detail::SpreadOf(a));
        detail::Counters(state, "base_ns", detail::SpreadOf(b));
        if (!ratios.empty()) detail::Counters(state, "ratio", detail::SpreadOf(ratios));
        state.counters["pairs"] = pairs;
    }
}

// One side alone, for a row without a baseline: `blocks` blocks, the median, min and max of them.
inline void Alone(benchmark::State& state, const Side& measured, int blocks = DefaultPairs, bool timed = true) {
    for (auto _ : state) {
        const std::size_t ops = detail::Calibrate(measured, timed);
        std::vector<double> a;
        for (int i = 0; i < blocks && ops > 0; ++i) {
            const double x = measured(ops);
            if (x < 0) break;
            a.push_back(x);
        }
        if (ops == 0 || a.size() != static_cast<std::size_t>(blocks)) {
            state.SkipWithError("the side failed");
            return;
        }
        detail::Counters(state, "ns", detail::SpreadOf(a));
    }
}

}  // namespace bench

// Registers a benchmark of this file that runs its pairs once.
#define BRW_PAIRED(function) BENCHMARK(function)->Iterations(1)->Unit(benchmark::kMicrosecond)
