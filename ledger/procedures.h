// The ledger's two procedures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/records/paged_rows.h"
#include "framework/util/fuzzy_matcher.h"
#include "framework/window/window_codes.h"
#include "runtime/values.h"

namespace ledger {

// The ledger: the saved fees, newest first, searched by note; returns when it closes.
void Browse();
// The layout of what the browse window's controls show: the search alone.
const std::vector<rt::FieldDesc>& BrowseFields();
// The browse list's search: the notes the matcher gives enough points for `search`; no filter for
// a search of blanks.
fw::PagedRows::Filter NoteSearch(const fw::FuzzyMatcher& matcher, const std::string& search);

// What an entry form was opened for and what it left: the response, and the position of the
// record in its buffer when it closed ("" for none), which the browse list is put on.
struct EntryOutcome {
    fw::Response response = fw::Response::ResponseNone;
    std::string position;
};
// What the browse list asks of an entry form: insert a new record, or change or delete the row of
// `key`, which the list showed at `version`; Next and Previous keep to the rows that meet the
// list's SQL condition ("": every row).
struct EntryRequest {
    fw::Request request = fw::Request::RequestInsert;
    int64_t key = 0;
    int64_t version = 0;
    std::string keptTo;
};
EntryOutcome EntryForm(const EntryRequest& asked);

}  // namespace ledger
