// Runtime queues: ordered records of one layout with one record buffer, positions from 1.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <memory>
#include <vector>

#include "runtime/errorstate.h"

namespace rt {

// Error codes the queue operations leave in ERRORCODE.
inline constexpr int ErrNoRecord = 30;     // no entry at that position or with that key
inline constexpr int ErrBadPosition = 31;  // position out of range for PUT/DELETE

namespace detail {
// The versions every queue's changes take in turn, so that no two states of any queues share one:
// a walk that finds its queue at the same address with the same version knows it is the same
// queue, unchanged, even when a handler disposed it and a new one took its place in memory.
inline std::atomic<std::uint64_t> queueVersions{0};
}  // namespace detail

// Storage: std::vector by default; std::deque for a queue that drops its first entry often (the
// error history at its threshold), so that the drop costs O(1) instead of moving every entry.
template <class Record, class Storage = std::vector<Record>>
class Queue {
public:
    Record buffer{};  // the one record buffer: fetches fill it, adds and puts read it

    Queue() = default;
    // A copy is another queue: its version is its own.
    Queue(const Queue& other) : buffer(other.buffer), entries_(other.entries_), pointer_(other.pointer_) { Changed(); }
    Queue& operator=(const Queue& other) {
        buffer = other.buffer;
        entries_ = other.entries_;
        pointer_ = other.pointer_;
        Changed();
        return *this;
    }

    // Appends the buffer as a new last entry.
    void Add() {
        entries_.push_back(buffer);
        Changed();
        pointer_ = entries_.size();
        SetErrorCode(0);
    }

    // Fetches the entry at position (from 1) into the buffer; out of range: ErrNoRecord.
    void Get(std::size_t position) {
        if (position < 1 || position > entries_.size()) {
            SetErrorCode(ErrNoRecord);
            return;
        }
        pointer_ = position;
        buffer = entries_[position - 1];
        SetErrorCode(0);
    }

    // Fetches the first entry whose `key` field equals the buffer's; none: ErrNoRecord.
    template <class Field>
    void GetKey(Field Record::*key) {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].*key == buffer.*key) {
                pointer_ = i + 1;
                buffer = entries_[i];
                SetErrorCode(0);
                return;
            }
        }
        SetErrorCode(ErrNoRecord);
    }

    // Writes the buffer back into the current entry.
    void Put() {
        if (pointer_ < 1 || pointer_ > entries_.size()) {
            SetErrorCode(ErrBadPosition);
            return;
        }
        entries_[pointer_ - 1] = buffer;
        Changed();
        SetErrorCode(0);
    }

    // Deletes the current entry; the next entry moves into its position.
    void Delete() {
        if (pointer_ < 1 || pointer_ > entries_.size()) {
            SetErrorCode(ErrBadPosition);
            return;
        }
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(pointer_ - 1));
        Changed();
        if (pointer_ > entries_.size()) pointer_ = entries_.size();
        SetErrorCode(0);
    }

    // The entry at position (from 1), read in place for a walk: the buffer, the current entry and
    // ERRORCODE stay as they are. Null out of range.
    const Record* At(std::size_t position) const {
        return position - 1 < entries_.size() ? &entries_[position - 1] : nullptr;  // 0 wraps: out of range
    }

    // The entries in place, first to last, while Version() stays as it was.
    const Record* Entries() const requires std::contiguous_iterator<typename Storage::const_iterator> {
        return entries_.data();
    }
    // Changes with every change of the entries (Add, Put, Delete, Free), to a value no other state
    // of any queue has had, so that a walk can tell that nothing moved under it without comparing them.
    std::uint64_t Version() const { return version_; }

    std::size_t Records() const { return entries_.size(); }
    std::size_t Pointer() const { return pointer_; }  // position of the last entry fetched or added; 0 when none

    // Removes every entry; the buffer keeps its contents.
    void Free() {
        entries_.clear();
        Changed();
        pointer_ = 0;
    }

private:
    void Changed() { version_ = detail::queueVersions.fetch_add(1, std::memory_order_relaxed) + 1; }

    Storage entries_;
    std::size_t pointer_ = 0;
    std::uint64_t version_ = 0;
};

template <class Record, class Storage = std::vector<Record>>
Queue<Record, Storage>* NEWqueue() {
    return new Queue<Record, Storage>();
}

// Frees the queue and nulls the reference; a null reference is left alone.
template <class Record, class Storage>
void DISPOSEqueue(Queue<Record, Storage>*& queue) {
    delete queue;
    queue = nullptr;
}

// The owning handle for C++ callers of NEWqueue: disposes the queue through DISPOSEqueue.
template <class Record>
struct QueueDisposer {
    void operator()(Queue<Record>* queue) const { DISPOSEqueue(queue); }
};
template <class Record>
using OwnedQueue = std::unique_ptr<Queue<Record>, QueueDisposer<Record>>;

}  // namespace rt
