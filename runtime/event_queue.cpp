#include "runtime/event_queue.h"

namespace rt {
namespace {
// Its address tells the threads apart without a call.
constinit thread_local char threadMark = 0;
}  // namespace

void EventQueue::Open() {
    std::lock_guard<std::mutex> guard(mutex_);
    owner_.store(&threadMark, std::memory_order_relaxed);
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

bool EventQueue::Push(const QueuedEvent& event, bool front) {
    if (owner_.load(std::memory_order_relaxed) == &threadMark) {
        if (accepting_.load(std::memory_order_relaxed)) Place(event, front);
        return false;
    }
    std::lock_guard<std::mutex> guard(mutex_);
    if (!accepting_.load(std::memory_order_relaxed)) return false;
    handedOver_.emplace_back(event, front);
    pending_.store(true, std::memory_order_relaxed);
    return true;
}

bool EventQueue::Pop(QueuedEvent& event) {
    if (pending_.load(std::memory_order_relaxed)) TakeHandedOver();
    if (Events::empty()) return false;
    event = Events::front();
    pop_front();
    return true;
}

bool EventQueue::empty() {
    if (pending_.load(std::memory_order_relaxed)) TakeHandedOver();
    return Events::empty();
}

void EventQueue::clear() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        handedOver_.clear();
        pending_.store(false, std::memory_order_relaxed);
    }
    Events::clear();
}

void EventQueue::Place(const QueuedEvent& event, bool front) {
    if (front) {
        push_front(event);
    } else {
        push_back(event);
    }
}

// In the order they were handed over, each as its sender asked: at the back or before the others.
void EventQueue::TakeHandedOver() {
    std::lock_guard<std::mutex> guard(mutex_);
    for (const auto& [event, front] : handedOver_) Place(event, front);
    handedOver_.clear();
    pending_.store(false, std::memory_order_relaxed);
}

}  // namespace rt
