// The error manager's hot paths: raising a silent entry, expanding a text, looking an id up.
// FetchEntry scans from the newest entry, so a lookup of the oldest id grows with the table:
// compare BM_FetchEntry/5000 with BM_FetchEntry/52 in the same run.
#include <benchmark/benchmark.h>

#include <deque>
#include <string>

#include "framework/errors/error_manager.h"

namespace {

struct Manager {
    fw::ErrorContext context;
    fw::ErrorManager errors;
    std::deque<std::string> texts;
    Manager() { errors.Setup(&context); }
};

void BM_RaiseLevel0(benchmark::State& state) {
    Manager m;
    static const std::string text = "nothing to show";
    m.errors.DefineEntry(900, text, "T", fw::SeverityNone, "");
    for (auto _ : state) benchmark::DoNotOptimize(m.errors.Raise(900));
}
BENCHMARK(BM_RaiseLevel0);

void BM_ExpandTextEveryPlaceholder(benchmark::State& state) {
    Manager m;
    static const std::string text =
        "%FileErrorCode %FileError %File %Key %ErrorCode %ErrorText %Error %Message %Field %Procedure "
        "%Category %Previous";
    m.errors.DefineEntry(901, text, "T", fw::SeverityNone, "CAT");
    m.context.V.FILENAME = "CUSTOMER.DAT";
    m.context.V.FIELDNAME = "?Name";
    m.context.V.KEYNAME = "KeyByName";
    m.context.V.MESSAGETEXT = "a message";
    m.errors.TrackProcedure("DataWindow", false);
    m.errors.LoadCurrentError(10);
    m.errors.LoadCurrentError(901);
    for (auto _ : state) benchmark::DoNotOptimize(m.errors.ExpandText());
}
BENCHMARK(BM_ExpandTextEveryPlaceholder);

// Fetches the oldest built-in id (the last one a lookup reaches) among state.range(0) entries.
void BM_FetchEntry(benchmark::State& state) {
    Manager m;
    static const std::string text = "filler";
    for (int64_t n = 52; n < state.range(0); ++n)
        m.errors.DefineEntry(static_cast<uint16_t>(10000 + n), text, "F", fw::SeverityNone, "");
    m.errors.ERRORS->Get(1);
    const uint16_t oldest = static_cast<uint16_t>(m.errors.ERRORS->buffer.ID);
    fw::ErrorEntry entry;
    for (auto _ : state) benchmark::DoNotOptimize(m.errors.FetchEntry(oldest, entry));
    state.counters["entries"] = static_cast<double>(m.errors.ERRORS->Records());
}
BENCHMARK(BM_FetchEntry)->Arg(52)->Arg(5000);

// One silent report into a history already at its threshold of state.range(0) messages: the
// oldest is dropped and the new one appended. Flat across thresholds when both steps are O(1).
void BM_ReportWithHistoryAtLimit(benchmark::State& state) {
    Manager m;
    m.errors.SetSilent(true);
    m.errors.SetLogErrors(false);
    m.errors.SetHistoryThreshold(static_cast<int32_t>(state.range(0)));
    static const std::string text = "a message for the history";
    for (int64_t i = 0; i < state.range(0); ++i) m.errors.Report(text, "T", "", rt::ButtonOk, rt::ButtonOk, 0);
    for (auto _ : state) benchmark::DoNotOptimize(m.errors.Report(text, "T", "", rt::ButtonOk, rt::ButtonOk, 0));
    state.counters["history"] = static_cast<double>(m.errors.HISTORY->Records());
}
BENCHMARK(BM_ReportWithHistoryAtLimit)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
