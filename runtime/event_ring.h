// The owner's own events in a ring: a power-of-two buffer that doubles when full, so that once it
// holds the largest batch a window has seen, queuing and taking events allocate nothing.
#pragma once

#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>
#include <type_traits>

namespace rt {

template <class Event>
class EventRing {
    // Slots are taken from the allocator as they are, not cleared: an event is written into its
    // slot before it is read, and nothing is left to destroy.
    static_assert(std::is_trivially_copyable_v<Event> && std::is_trivially_destructible_v<Event>);

public:
    EventRing() = default;
    EventRing(const EventRing&) = delete;
    EventRing& operator=(const EventRing&) = delete;
    ~EventRing() { Allocator().deallocate(slots_, capacity_); }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Event;
        using difference_type = std::ptrdiff_t;
        using pointer = const Event*;
        using reference = const Event&;
        const_iterator() = default;
        const_iterator(const EventRing* ring, std::size_t index) : ring_(ring), index_(index) {}
        reference operator*() const { return ring_->At(index_); }
        pointer operator->() const { return &ring_->At(index_); }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++index_;
            return was;
        }
        bool operator==(const const_iterator& other) const { return index_ == other.index_; }

    private:
        const EventRing* ring_ = nullptr;
        std::size_t index_ = 0;
    };

    bool empty() const { return head_ == tail_; }
    std::size_t size() const { return tail_ - head_; }
    const Event& front() const { return At(head_); }
    const Event& back() const { return At(tail_ - 1); }
    const_iterator begin() const { return {this, head_}; }
    const_iterator end() const { return {this, tail_}; }

    void push_back(const Event& event) {
        if (size() == capacity_) Grow();
        std::construct_at(&slots_[tail_++ & (capacity_ - 1)], event);
    }
    void push_front(const Event& event) {
        if (size() == capacity_) Grow();
        std::construct_at(&slots_[--head_ & (capacity_ - 1)], event);
    }
    // Moves the front event out; the ring must not be empty. The whole slot is copied, padding
    // and all, in as few moves as its size allows, so that a field read right after comes from one.
    void pop_front(Event& into) { std::memcpy(&into, &slots_[head_++ & (capacity_ - 1)], sizeof(Event)); }
    void clear() { head_ = tail_ = 0; }

private:
    // Positions count up without end and wrap with std::size_t; the capacity, a power of two,
    // divides that wrap, so a position's slot stays the same across it.
    const Event& At(std::size_t position) const { return slots_[position & (capacity_ - 1)]; }
    void Grow() {
        const std::size_t capacity = capacity_ == 0 ? 64 : capacity_ * 2;
        Event* grown = Allocator().allocate(capacity);
        const std::size_t count = size();
        for (std::size_t i = 0; i < count; ++i) std::construct_at(&grown[i], At(head_ + i));
        Allocator().deallocate(slots_, capacity_);
        slots_ = grown;
        capacity_ = capacity;
        head_ = 0;
        tail_ = count;
    }

    using Allocator = std::allocator<Event>;

    Event* slots_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t head_ = 0;  // the front's position
    std::size_t tail_ = 0;  // one past the back's
};

}  // namespace rt
