// What the ledger's benchmarks do as its user does: the entry typed in the record form, and the
// search's matcher as the ledger sets it up.
#pragma once

#include "framework/util/fuzzy_matcher.h"
#include "ledger/ledger_book.h"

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

}  // namespace bench
