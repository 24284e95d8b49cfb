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
        handedOver_.clear();
        pending_.store(false, std::memory_order_relaxed);
    }
    Events::clear();
}

void EventQueue::clear() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        handedOver_.clear();
        pending_.store(false, std::memory_order_relaxed);
    }
    Events::clear();
}

bool EventQueue::HandOver(const QueuedEvent& event, bool front) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!accepting_.load(std::memory_order_relaxed)) return false;
    handedOver_.emplace_back(event, front);
    pending_.store(true, std::memory_order_relaxed);
    return true;
}

// In the order they were handed over, each as its sender asked: at the back or before the others.
void EventQueue::TakeHandedOver() {
    std::lock_guard<std::mutex> guard(mutex_);
    for (const auto& [event, front] : handedOver_) Place(event, front);
    handedOver_.clear();
    pending_.store(false, std::memory_order_relaxed);
}

}  // namespace rt
