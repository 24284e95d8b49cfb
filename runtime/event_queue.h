// A window's queue of events. The window's own thread queues and takes events without a lock;
// other threads (NOTIFY, POST) hand theirs over through a guarded inbox, which the owner takes in
// at its next look.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>

namespace rt {

// An event waiting in a window's queue.
struct QueuedEvent {
    int event = 0;
    int field = 0;
    int keycode = 0;
    int32_t notifyCode = 0, notifyThread = 0, notifyParameter = 0;
};

namespace detail {
// Its address tells the threads apart without a call.
inline constinit thread_local char threadMark = 0;
}  // namespace detail

class EventQueue : private std::deque<QueuedEvent> {
    using Events = std::deque<QueuedEvent>;

public:
    // The owning thread's view of what waits, front first, as a deque's.
    using Events::back;
    using Events::begin;
    using Events::end;
    using Events::front;
    using Events::size;

    void Open();   // on the window's thread, which then owns the queue; events are accepted
    void Close();  // drops every event and refuses new ones until the next Open

    // Queues an event from any thread, front: before the others; refused while closed. True when
    // it was handed over from another thread, whose owner may have to be woken for it.
    bool Push(const QueuedEvent& event, bool front) {
        if (owner_.load(std::memory_order_relaxed) != &detail::threadMark) return HandOver(event, front);
        if (accepting_.load(std::memory_order_relaxed)) Place(event, front);
        return false;
    }

    // Owner: takes the next event; false when none waits.
    bool Pop(QueuedEvent& event) {
        if (pending_.load(std::memory_order_relaxed)) TakeHandedOver();
        if (Events::empty()) return false;
        event = Events::front();
        pop_front();
        return true;
    }

    // Owner: no event waits, handed-over ones included.
    bool empty() {
        if (pending_.load(std::memory_order_relaxed)) TakeHandedOver();
        return Events::empty();
    }

    void clear();  // owner: drops every waiting event; the queue stays open

private:
    void Place(const QueuedEvent& event, bool front) {
        if (front) {
            push_front(event);
        } else {
            push_back(event);
        }
    }
    bool HandOver(const QueuedEvent& event, bool front);  // another thread's Push
    void TakeHandedOver();                                // owner

    std::atomic<const char*> owner_{nullptr};  // the owning thread's mark
    std::atomic<bool> accepting_{false};       // written under mutex_
    std::atomic<bool> pending_{false};         // handedOver_ holds events
    std::mutex mutex_;
    std::deque<std::pair<QueuedEvent, bool>> handedOver_;  // with their front flag; under mutex_
};

}  // namespace rt
