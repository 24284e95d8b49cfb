// Doubles of the record source a record form calls: each records its calls and answers as the
// test tells it.
#pragma once

#include <deque>
#include <string>

#include "framework/window/record_interfaces.h"
#include "probe.h"

namespace records {

using probe::Log;

// These doubles stand in for the file, the relation and the navigator that a record form calls. A
// test sets the answers beforehand and afterwards reads the calls from the log. Each double keeps
// a reference to the log it is given, so doubles built on one log show the order of calls across
// them, and the log must outlive them. The scripted answers are taken from the front of a queue,
// and a fixed answer takes over once the queue is empty.
inline uint8_t Next(std::deque<uint8_t>& answers, uint8_t otherwise) {
    if (answers.empty()) return otherwise;
    const uint8_t a = answers.front();
    answers.pop_front();
    return a;
}

struct File final : fw::FileAccessor {
    Log& log;
    uint8_t matches = 1;  // MatchesSnapshot: 1 unchanged
    uint8_t setUpResult = 0;
    uint8_t usable = 0;      // EnsureUsable's answer
    // TakeSnapshot adds one before it answers, so the first handle is 1 and 0 does not come up
    // until the count wraps after 65535.
    uint16_t snapshots = 0;  // handles given so far

    explicit File(Log& l) : log(l) {}
    uint8_t MatchesSnapshot(uint16_t& handle) override {
        log.push_back("file.MatchesSnapshot(" + std::to_string(handle) + ")");
        return matches;
    }
    uint8_t SetUpNewRecord() override {
        log.push_back("file.SetUpNewRecord");
        return setUpResult;
    }
    // The handle is logged as it came in and left as it is, although it is passed by reference.
    void EndSnapshot(uint16_t& handle, uint8_t flag) override {
        log.push_back("file.EndSnapshot(" + std::to_string(handle) + "," + std::to_string(flag) + ")");
    }
    uint16_t TakeSnapshot() override {
        log.push_back("file.TakeSnapshot");
        return ++snapshots;
    }
    uint8_t EnsureUsable(uint8_t usage) override {
        log.push_back("file.EnsureUsable(" + std::to_string(usage) + ")");
        return usable;
    }
};

struct Relation final : fw::RelationAccessor {
    Log& log;
    // With deletes = {2, 1}, DeleteCurrent answers 2, then 1, then 0 on every later call. The
    // three queues run down independently.
    std::deque<uint8_t> deletes, inserts, updates;  // answers in turn, by number (any a source may give); then 0
    uint8_t abandon = 0;

    // Just the address of the file double is kept, so the file must outlive the relation.
    explicit Relation(Log& l, fw::FileAccessor& file) : log(l) { PRIMARYFILE = &file; }
    uint8_t AbandonNewRecord() override {
        log.push_back("AbandonNewRecord");
        return abandon;
    }
    fw::DeleteOutcome DeleteCurrent(uint8_t ask) override {
        log.push_back("DeleteCurrent(" + std::to_string(ask) + ")");
        return static_cast<fw::DeleteOutcome>(Next(deletes, 0));
    }
    uint8_t PrepareForEdit() override {
        log.push_back("PrepareForEdit");
        return 0;
    }
    uint8_t InsertCurrent() override {
        log.push_back("InsertCurrent");
        return Next(inserts, 0);
    }
    fw::UpdateOutcome UpdateCurrent(uint8_t recall) override {
        log.push_back("UpdateCurrent(" + std::to_string(recall) + ")");
        return static_cast<fw::UpdateOutcome>(Next(updates, 0));
    }
};

struct Navigator final : fw::FormNavigator {
    Log& log;
    explicit Navigator(Log& l) : log(l) {}
    void ContinueBatch() override { log.push_back("ContinueBatch"); }
};

}  // namespace records
