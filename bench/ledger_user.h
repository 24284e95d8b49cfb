// What the ledger's benchmarks do as its user does: the entry typed in the record form, the
// search's matcher as the ledger sets it up, a screen of the browse list read and the notes searched.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/records/paged_rows.h"
#include "framework/util/fuzzy_matcher.h"
#include "ledger/ledger_book.h"
#include "ledger/procedures.h"

namespace bench {

inline void TypeEntry(ledger::Entry& entry) {
    entry.DATE = "2026-12-25";
    entry.METHOD = 2;
    entry.QUANTITY = 3;
    entry.NOTE = "Kitchen outlets";
}

inline void SetUpSearch(fw::FuzzyMatcher& matcher) {
    matcher.Setup();
    matcher.Configure(fw::MatchOptionNoCase, 1);
}

constexpr int32_t RowsShown = 12;  // the rows of the browse list on one screen

// The rows a screen shows from `top`, read as the screen asks for them.
inline bool Show(fw::PagedRows& rows, int32_t top) {
    bool ok = true;
    for (int32_t row = top; row < top + RowsShown; ++row) {
        const std::vector<std::string>* cells = rows.Row(row);
        ok &= cells != nullptr;
        if (cells != nullptr) benchmark::DoNotOptimize(cells->data());
    }
    return ok;
}

// The search of the notes for `word` as the list's user makes it: the filter set, the rows it
// keeps counted into `kept` and the first screen read. False when a row of that screen is missing.
inline bool SearchNotes(fw::PagedRows& rows, const fw::FuzzyMatcher& matcher, const char* word, int32_t& kept) {
    rows.SetFilter("note", ledger::NoteSearch(matcher, word));
    kept = rows.Count();
    return Show(rows, 1);
}

}  // namespace bench
