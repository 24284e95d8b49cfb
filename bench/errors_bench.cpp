// The error manager's hot paths as the table grows: raising a built-in information message
// (silent, into a history of 100, log off) and fetching the oldest id with 52 (the built-in
// entries), 500 and 5,000 entries, each against the same call among the 52 in adjacent pairs; a
// silent report into a history at its limit; an entry defined and deleted, then a lookup;
// expanding a text.
#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <string>

#include "bench/paired.h"
#include "framework/errors/error_manager.h"

namespace {

struct Manager {
    fw::ErrorContext context;
    fw::ErrorManager errors;
    Manager() { errors.Setup(&context); }
};

// A manager whose table holds `entries` entries: the built-in ones first, then fillers defined
// after them, so that the built-in ones are the oldest.
std::unique_ptr<Manager> WithEntries(int64_t entries) {
    auto m = std::make_unique<Manager>();
    static const std::string text = "filler";
    for (int64_t n = static_cast<int64_t>(m->errors.ERRORS->Records()); n < entries; ++n)
        m->errors.DefineEntry(static_cast<uint16_t>(10000 + n), text, "F", fw::SeverityNone, "");
    return m;
}

// The oldest entry's id, and the first built-in information message.
uint16_t OldestId(Manager& m) {
    m.errors.ERRORS->Get(1);
    return static_cast<uint16_t>(m.errors.ERRORS->buffer.ID);
}
uint16_t BuiltinInformation(Manager& m) {
    for (std::size_t i = 1; i <= m.errors.ERRORS->Records(); ++i) {
        m.errors.ERRORS->Get(i);
        if (m.errors.ERRORS->buffer.FATALITY == fw::SeverityInform)
            return static_cast<uint16_t>(m.errors.ERRORS->buffer.ID);
    }
    return 0;
}

// Raise as a program raises a message: it is expanded, recorded with its category and, being
// silent, shown to no one.
bench::Side Raising(Manager& m) {
    const uint16_t id = BuiltinInformation(m);
    m.errors.SetSilent(true);
    m.errors.SetLogErrors(false);
    m.errors.SetHistoryThreshold(100);
    return [&m, id](std::size_t ops) {
        if (id == 0) return -1.0;
        return bench::TimeOps(ops, [&] { benchmark::DoNotOptimize(m.errors.Raise(id)); });
    };
}

bench::Side Fetching(Manager& m) {
    const uint16_t id = OldestId(m);
    return [&m, id](std::size_t ops) {
        fw::ErrorEntry entry;
        return bench::TimeOps(ops, [&] { benchmark::DoNotOptimize(m.errors.FetchEntry(id, entry)); });
    };
}

void BM_Raise_Vs_Builtin(benchmark::State& state) {
    auto grown = WithEntries(state.range(0)), builtin = WithEntries(0);
    bench::Pairs(state, Raising(*grown), Raising(*builtin));
}
BRW_PAIRED(BM_Raise_Vs_Builtin)->Arg(52)->Arg(500)->Arg(5000);

void BM_FetchEntry_Vs_Builtin(benchmark::State& state) {
    auto grown = WithEntries(state.range(0)), builtin = WithEntries(0);
    bench::Pairs(state, Fetching(*grown), Fetching(*builtin));
}
BRW_PAIRED(BM_FetchEntry_Vs_Builtin)->Arg(5000);

// An entry defined and deleted again (a message of the moment), then the oldest id fetched.
bench::Side DefiningAndDeleting(Manager& m) {
    const uint16_t id = OldestId(m);
    return [&m, id](std::size_t ops) {
        fw::ErrorEntry entry;
        return bench::TimeOps(ops, [&] {
            m.errors.DefineEntry(9999, "of the moment", "M", fw::SeverityNone, "");
            m.errors.DeleteEntry(9999);
            benchmark::DoNotOptimize(m.errors.FetchEntry(id, entry));
        });
    };
}

void BM_DeleteEntry_Vs_Builtin(benchmark::State& state) {
    auto grown = WithEntries(state.range(0)), builtin = WithEntries(0);
    bench::Pairs(state, DefiningAndDeleting(*grown), DefiningAndDeleting(*builtin));
}
BRW_PAIRED(BM_DeleteEntry_Vs_Builtin)->Arg(5000);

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
    bench::Alone(state, [&](std::size_t ops) {
        return bench::TimeOps(ops, [&] { benchmark::DoNotOptimize(m.errors.ExpandText()); });
    });
}
BRW_PAIRED(BM_ExpandTextEveryPlaceholder);

// A silent report into a history already at its threshold of `limit` messages: the oldest is
// dropped and the new one appended. Flat across thresholds when both steps are O(1).
std::unique_ptr<Manager> HistoryAtLimit(int64_t limit) {
    auto m = std::make_unique<Manager>();
    m->errors.SetSilent(true);
    m->errors.SetLogErrors(false);
    m->errors.SetHistoryThreshold(static_cast<int32_t>(limit));
    static const std::string text = "a message for the history";
    for (int64_t i = 0; i < limit; ++i) m->errors.Report(text, "T", "", rt::ButtonOk, rt::ButtonOk, 0);
    return m;
}

bench::Side Reporting(Manager& m) {
    return [&m](std::size_t ops) {
        static const std::string text = "a message for the history";
        return bench::TimeOps(ops, [&] {
            benchmark::DoNotOptimize(m.errors.Report(text, "T", "", rt::ButtonOk, rt::ButtonOk, 0));
        });
    };
}

void BM_ReportWithHistoryAtLimit(benchmark::State& state) {
    auto m = HistoryAtLimit(state.range(0));
    bench::Alone(state, Reporting(*m));
}
BRW_PAIRED(BM_ReportWithHistoryAtLimit)->Arg(1000)->Arg(10000)->Arg(100000);

void BM_ReportWithHistoryAtLimit_Vs_Thousand(benchmark::State& state) {
    auto m = HistoryAtLimit(state.range(0)), thousand = HistoryAtLimit(1000);
    bench::Pairs(state, Reporting(*m), Reporting(*thousand));
}
BRW_PAIRED(BM_ReportWithHistoryAtLimit_Vs_Thousand)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
