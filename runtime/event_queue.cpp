#include "runtime/event_queue.h"

namespace rt {

void EventQueue::Open() {
    std::lock_guard<std::mutex> guard(mutex_);
    owner_.store(&detail::threadMark, std::memory_order_relaxed);
    accepting_.store(true, std::memory_order_relaxed);
}

void EventQueue::Close() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        accepting_.store(false, std::memory_order_relaxed);
    }
    // Outside the block above, because clear locks mutex_ itself.
    clear();  // waiting senders wake to a closed queue and are refused
}

void EventQueue::clear() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        handedOver_.clear();
        pending_.store(false, std::memory_order_relaxed);
        stalled_ = false;
    }
    roomInInbox_.notify_all();
    events_.clear();
    takenIn_ = 0;
}

bool EventQueue::HandOver(const QueuedEvent& event, bool front, bool mayWait) {
    std::unique_lock<std::mutex> lock(mutex_);
    const auto room = [this] {
        return !accepting_.load(std::memory_order_relaxed) || handedOver_.size() < InboxCapacity;
    };
    // While the owner takes handed-over events, however slowly, the sender keeps to its pace.
    while (mayWait && !stalled_ && !room()) {
        const uint64_t taken = handedOverTaken_.load(std::memory_order_relaxed);
        stalled_ = !roomInInbox_.wait_for(lock, RoomWait, room) &&
                   handedOverTaken_.load(std::memory_order_relaxed) == taken;
    }
    if (!accepting_.load(std::memory_order_relaxed)) return false;
    QueuedEvent marked = event;
    marked.handedOver = true;
    handedOver_.emplace_back(marked, front);
    pending_.store(true, std::memory_order_relaxed);
    return true;
}

// In the order they were handed over, each as its sender asked: at the back or before the others.
void EventQueue::TakeHandedOver() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        while (!handedOver_.empty() && takenIn_ < InboxCapacity) {
            Place(handedOver_.front().first, handedOver_.front().second);
            handedOver_.pop_front();
            ++takenIn_;
        }
        pending_.store(!handedOver_.empty(), std::memory_order_relaxed);
        stalled_ = false;
    }
    roomInInbox_.notify_all();
}

}  // namespace rt
