// A window's queue of events. The window's own thread queues and takes events without a lock;
// other threads (NOTIFY, POST) hand theirs over through a guarded inbox, which the owner takes in
// at its next look. The inbox is bounded: a sender waits while it is full, so that threads that
// notify faster than the window handles their events cannot grow it without end; the wait itself
// is bounded, so that an owner busy elsewhere never holds a sender up for good.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <utility>

#include "runtime/event_ring.h"
#include "runtime/events.h"
#include "runtime/thread_safety.h"

namespace rt {

// An event waiting in a window's queue. Aligned to half its 32 bytes, so that it is copied in
// two halves that do not overlap: a field read right after the copy then comes straight from one
// of them.
struct alignas(16) QueuedEvent {
    Event event = Event::EventNone;
    int field = 0;
    int keycode = 0;
    int32_t notifyCode = 0, notifyThread = 0, notifyParameter = 0;
    bool handedOver = false;  // it came from another thread
};

namespace detail {
// Its address tells the threads apart without a call.
inline constinit thread_local char threadMark = 0;
}  // namespace detail

class EventQueue {
public:
    // Handed-over events that wait in the inbox at most; as many again may wait, taken in, in
    // the owner's own queue.
    static constexpr std::size_t InboxCapacity = 1024;

    // The owning thread's view of what waits, front first.
    const QueuedEvent& back() const { return events_.back(); }
    const QueuedEvent& front() const { return events_.front(); }
    EventRing<QueuedEvent>::const_iterator begin() const { return events_.begin(); }
    EventRing<QueuedEvent>::const_iterator end() const { return events_.end(); }
    std::size_t size() const { return events_.size(); }

    void Open();   // on the window's thread, which then owns the queue; events are accepted
    void Close();  // drops every event and refuses new ones until the next Open

    // Queues an event from the owner's thread, front: before the others, without a lock; refused
    // while closed. False on any other thread, which hands its event over instead. The event by
    // value, so that a caller that builds it inline builds it straight in its slot.
    bool PushHere(QueuedEvent event, bool front) {
        if (owner_.load(std::memory_order_relaxed) != &detail::threadMark) return false;
        if (accepting_.load(std::memory_order_relaxed)) Place(event, front);
        return true;
    }

    // How long a sender waits for room in a full inbox while the owner takes none of the
    // handed-over events. An owner that takes none for that long is busy with something else (it
    // may be waiting for the sender itself): the event then goes in beyond the bound, and so do
    // all others until the owner takes some in.
    static constexpr std::chrono::milliseconds RoomWait{250};

    // Another thread's event into the inbox; refused while closed. True when it was handed over,
    // and the owner may have to be woken for it. The sender waits while the inbox is full and the
    // queue open, for RoomWait at most, unless it may not (`mayWait` false: it owns an open
    // window itself, whose events nobody else would take in meanwhile).
    bool HandOver(const QueuedEvent& event, bool front, bool mayWait);

    // Owner: takes the next event; false when none waits.
    bool Pop(QueuedEvent& event) {
        if (TakingIn()) TakeHandedOver();
        if (events_.empty()) return false;
        events_.pop_front(event);
        if (event.handedOver) {
            --takenIn_;
            handedOverTaken_.store(handedOverTaken_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        }
        return true;
    }

    // Owner: no event waits, handed-over ones included.
    bool empty() {
        if (TakingIn()) TakeHandedOver();
        return events_.empty();
    }

    void clear();  // owner: drops every waiting event; the queue stays open

private:
    void Place(QueuedEvent event, bool front) {
        if (front) {
            events_.push_front(event);
        } else {
            events_.push_back(event);
        }
    }
    // Owner: the inbox holds events, and the own queue has room for more of them. Taken in by
    // halves, so that the owner locks the inbox once for many events.
    bool TakingIn() const { return pending_.load(std::memory_order_relaxed) && takenIn_ <= InboxCapacity / 2; }
    void TakeHandedOver() EXCLUDES(mutex_);  // owner: as many as the own queue has room for, in order

    EventRing<QueuedEvent> events_;            // the owner's
    std::atomic<const char*> owner_{nullptr};  // the owning thread's mark
    std::atomic<bool> accepting_{false};       // written under mutex_
    std::atomic<bool> pending_{false};         // handedOver_ holds events
    Mutex mutex_;
    std::condition_variable roomInInbox_;                                     // for senders that wait
    std::deque<std::pair<QueuedEvent, bool>> handedOver_ GUARDED_BY(mutex_);  // with their front flag
    std::size_t takenIn_ = 0;                   // owner: handed-over events in its own queue
    std::atomic<uint64_t> handedOverTaken_{0};  // owner: handed-over events it took, ever
    bool stalled_ GUARDED_BY(mutex_) = false;   // a sender's wait ran out; until the owner takes events in
};

}  // namespace rt
