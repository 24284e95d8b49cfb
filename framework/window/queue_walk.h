// Walking one of the controller's queues while its handlers may change it.
#pragma once

#include <cstdint>
#include <type_traits>

#include "runtime/queue.h"

namespace fw {

// Gives `visit` each entry of `queue` in order, from 1 to the count taken when the walk starts,
// and returns the first result `visit` gives that is not its type's zero (ResultGoOn for a handler). The walk reads the
// entries in place (the queue's buffer is the program's, not the walk's) and stops early when an entry is no longer
// there (entries were removed meanwhile) or the queue is disposed under it (a re-entrant Teardown).
template <class Record, class Visit, class Result = std::invoke_result_t<Visit&, const Record&>>
auto WalkQueue(rt::Queue<Record>* const& queue, Visit visit) {
    const std::size_t count = queue != nullptr ? queue->Records() : 0;
    for (std::size_t position = 1; position <= count && queue != nullptr; ++position) {
        const Record* at = queue->At(position);
        if (at == nullptr) break;
        const Record entry = *at;  // `visit` may change the queue under it
        if constexpr (std::is_void_v<Result>) {
            visit(entry);
        } else if (const Result result = visit(entry); result != Result{}) {
            return result;
        }
    }
    if constexpr (!std::is_void_v<Result>) return Result{};
}

}  // namespace fw
