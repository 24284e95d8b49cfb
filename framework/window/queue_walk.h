// Walking one of the controller's queues while its handlers may change it.
#pragma once

#include <cstdint>
#include <type_traits>

#include "runtime/queue.h"

namespace fw {

// Gives `visit` each entry of `queue` in order, from 1 to the count taken when the walk starts,
// and returns the first result `visit` gives that is not its type's zero (ResultGoOn for a
// handler). The walk reads the entries in place (the queue's buffer is the program's, not the
// walk's). Entries removed meanwhile take their place in the walk with them: when the visited entry
// is gone, the one now standing at its position is visited next, so that every entry still in
// the queue is visited once. The walk stops when the queue is disposed under it (a re-entrant
// Teardown).
template <class Record, class Visit, class Result = std::invoke_result_t<Visit&, const Record&>>
auto WalkQueue(rt::Queue<Record>* const& queue, Visit visit) {
    std::size_t last = queue != nullptr ? queue->Records() : 0;  // the walk's last position
    std::size_t position = 1;
    while (position <= last && queue != nullptr) {
        const rt::Queue<Record>* const walked = queue;
        const std::size_t before = walked->Records();
        if (position > before) break;
        // While the queue's version stays, nothing has moved: the walk steps straight on through
        // the entries where they lie. A change sends it to the careful step below.
        const std::uint64_t version = walked->Version();
        const Record* const entries = walked->Entries();
        const std::size_t end = last < before ? last : before;
        Record entry;
        bool changed = false;
        do {
            entry = entries[position - 1];  // `visit` may change the queue under it
            if constexpr (std::is_void_v<Result>) {
                visit(entry);
            } else if (const Result result = visit(entry); result != Result{}) {
                return result;
            }
            changed = queue != walked || walked->Version() != version;
        } while (!changed && ++position <= end);
        if (!changed) continue;
        if (queue == nullptr) break;
        const std::size_t after = queue->Records();
        if (after < before) {
            // Removed entries, wherever they stood, no longer count toward the walk's end.
            last = last > before - after ? last - (before - after) : 0;
            // The visited entry still in its place: the next one follows; else the next is here.
            if (const Record* still = queue->At(position); still != nullptr && *still == entry) ++position;
        } else {
            ++position;
        }
    }
    if constexpr (!std::is_void_v<Result>) return Result{};
}

}  // namespace fw
