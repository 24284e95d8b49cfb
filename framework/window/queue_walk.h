// Walking one of the controller's queues while its handlers may change it.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "runtime/queue.h"

namespace fw {

namespace detail {

// The queue a holder names at this moment: a plain reference or an owning one.
template <class Record>
rt::Queue<Record>* Held(rt::Queue<Record>* queue) {
    return queue;
}
template <class Record>
rt::Queue<Record>* Held(const rt::OwnedQueue<Record>& queue) {
    return queue.get();
}
template <class Holder>
using HeldRecord = std::remove_cvref_t<decltype(Held(std::declval<const Holder&>())->buffer)>;

// The rest of a walk once a visit has changed the queue: `entry` was visited at `position`, with
// `before` entries in the queue and `last` the walk's last position then. Entries removed meanwhile
// take their place in the walk with them, wherever they stood.
template <class Holder, class Record, class Visit, class Result>
[[gnu::noinline]] Result WalkOnAfterChange(const Holder& holder, Visit& visit, std::size_t position, std::size_t last,
                                           std::size_t before, Record entry) {
    while (rt::Queue<Record>* const queue = Held(holder)) {
        const std::size_t after = queue->Records();
        if (after < before) {
            // Removed entries, wherever they stood, no longer count toward the walk's end.
            last = last > before - after ? last - (before - after) : 0;
            // The visited entry still in its place: the next one follows; else the next is here.
            if (const Record* still = queue->At(position); still != nullptr && *still == entry) ++position;
        } else {
            ++position;
        }
        if (position > last) break;
        const Record* at = queue->At(position);
        if (at == nullptr) break;
        entry = *at;  // `visit` may change the queue under it
        before = queue->Records();
        if (const Result result = visit(entry); result != Result{}) return result;
    }
    return Result{};
}

}  // namespace detail

// Gives `visit` each entry of `queue` in order, from 1 to the count taken when the walk starts,
// and returns the first result `visit` gives that is not its type's zero (ResultGoOn for a
// handler). The walk reads the entries in place (the queue's buffer is the program's, not the
// walk's). Entries removed meanwhile take their place in the walk with them: when the visited entry
// is gone, the one now standing at its position is visited next, so that every entry still in
// the queue is visited once. The walk stops when the queue is disposed under it (a re-entrant
// Teardown). `holder` is a plain or an owning reference to the queue.
template <class Holder, class Visit, class Record = detail::HeldRecord<Holder>,
          class Result = std::invoke_result_t<Visit&, const Record&>>
auto WalkQueue(const Holder& holder, Visit visit) {
    if constexpr (std::is_void_v<Result>) {
        WalkQueue(holder, [&visit](const Record& entry) {
            visit(entry);
            return false;
        });
    } else {
        const rt::Queue<Record>* const walked = detail::Held(holder);
        if (walked == nullptr) return Result{};
        // While the queue's version stays, nothing has moved: the walk steps straight on through
        // the entries where they lie. The first change sends it the careful way.
        const std::size_t count = walked->Records();
        const std::uint64_t version = walked->Version();
        const Record* const entries = walked->Entries();
        for (std::size_t position = 1; position <= count; ++position) {
            const Record entry = entries[position - 1];  // `visit` may change the queue under it
            if (const Result result = visit(entry); result != Result{}) return result;
            if (detail::Held(holder) != walked || walked->Version() != version) {
                return detail::WalkOnAfterChange<Holder, Record, Visit, Result>(holder, visit, position, count, count,
                                                                                entry);
            }
        }
        return Result{};
    }
}

}  // namespace fw
