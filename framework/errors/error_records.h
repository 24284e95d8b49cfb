// The records the error manager keeps: message entries, history records, procedure names.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "framework/errors/bounded_text.h"
#include "framework/window/error_questions.h"  // the message levels
#include "runtime/queue.h"

namespace fw {

// The id that stands for the default category in AssignCategory and CategoryOf.
inline constexpr uint16_t DefaultCategoryId = 65535;

// One row of the entry table. MESSAGE and TITLE refer to texts where they lie (not owned).
struct ErrorEntry {
    int32_t ID = 0;
    std::string_view MESSAGE;
    std::string_view TITLE;
    Severity FATALITY = Severity::SeverityNone;
    std::string CATEGORY;  // empty: the manager's DEFAULTCATEGORY applies
};

// One reported message in the error history.
struct HistoryRecord {
    std::string CATEGORY;
    BoundedText<1023> TXT;
    int16_t ID = 0;
};

// The history drops its oldest record for every new one once at its threshold: deque storage.
using HistoryQueue = rt::Queue<HistoryRecord, std::deque<HistoryRecord>>;

// One entered procedure of one thread.
struct ProcNameRecord {
    int32_t THREAD = 0;
    std::string NAME;
};

}  // namespace fw
