// A walk over a queue that its visits change: each way of changing it, from the first visit that
// does on; and the queue's version, by which the walk tells that nothing has changed.
#include "framework/window/queue_walk.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Each test gives its entries distinct ids, so a list of ids shows which entries were met, in what
// order, and whether one came twice.
struct Entry {
    int32_t id = 0;
    bool operator==(const Entry&) const = default;
};

using Queue = rt::Queue<Entry>;

// Adds the ids in the order given, so the first one stands at position 1. The caller owns the
// queue and has to end it with DISPOSEqueue.
Queue* Filled(std::initializer_list<int32_t> ids) {
    Queue* queue = rt::NEWqueue<Entry>();
    for (const int32_t id : ids) {
        queue->buffer.id = id;
        queue->Add();
    }
    return queue;
}

// Positions count from 1 and Records() is read again each round, as a Delete shortens the queue.
// The ids must be distinct: after a Delete the next entry moves into the gap and the loop goes on
// behind it. The search loads entries into the queue's buffer, so a visit that calls this changes
// the buffer too.
void Remove(Queue& queue, int32_t id) {
    for (std::size_t position = 1; position <= queue.Records(); ++position) {
        queue.Get(position);
        if (queue.buffer.id == id) queue.Delete();
    }
}

TEST(QueueWalk, EveryEntryStillThereIsVisitedOnceWhateverAVisitChanges) {
    struct Case {
        const char* change;  // what the visit of entry 2 does
        // Takes the pointer itself by reference, so that the disposing case can change the test's
        // own pointer and not just a copy of it.
        std::function<void(Queue*&)> act;
        std::vector<int32_t> visited;
        std::vector<int32_t> left;  // the queue afterwards; empty as well when it was disposed
    };
    // A removal shifts positions under the walk. If the visit of entry 2 at position 2 removes
    // entry 1, entry 3 moves to position 2; stepping on to position 3 would miss it and meet entry
    // 4 next, yet 3 is expected in the visited list.
    const std::vector<Case> cases{
        {"nothing", [](Queue*&) {}, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"removes itself", [](Queue*& q) { Remove(*q, 2); }, {1, 2, 3, 4}, {1, 3, 4}},
        {"removes an earlier one", [](Queue*& q) { Remove(*q, 1); }, {1, 2, 3, 4}, {2, 3, 4}},
        {"removes a later one", [](Queue*& q) { Remove(*q, 3); }, {1, 2, 4}, {1, 2, 4}},
        {"removes itself and the next",
         [](Queue*& q) {
             // With 2 and 3 gone, entry 4 stands at position 2, the place just visited, and still
             // has to be found there.
             Remove(*q, 2);
             Remove(*q, 3);
         },
         {1, 2, 4},
         {1, 4}},
        // The added entries move every entry to new storage; they come after the walk's count.
        {"adds entries",
         [](Queue*& q) {
             for (int32_t id = 5; id <= 20; ++id) {
                 q->buffer.id = id;
                 q->Add();
             }
         },
         {1, 2, 3, 4},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {"rewrites a later one",
         [](Queue*& q) {
             // The rewritten entry keeps its position. The walk has to show 30, so it must read an
             // entry when it gets there and not from a copy made at the start.
             q->Get(3);
             q->buffer.id = 30;
             q->Put();
         },
         {1, 2, 30, 4},
         {1, 2, 30, 4}},
        {"empties the queue", [](Queue*& q) { q->Free(); }, {1, 2}, {}},
        {"disposes of the queue", [](Queue*& q) { rt::DISPOSEqueue(q); }, {1, 2}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // A visit may return an int or nothing. Both forms go through the same cases and must meet
        // the same entries.
        for (const bool withResult : {true, false}) {
            SCOPED_TRACE(withResult ? "a visit with a result" : "a visit without one");
            Queue* queue = Filled({1, 2, 3, 4});
            std::vector<int32_t> visited;
            auto visit = [&](const Entry& e) {
                visited.push_back(e.id);
                if (e.id == 2) c.act(queue);
            };
            if (withResult) {
                EXPECT_EQ(fw::WalkQueue(queue,
                                        [&](const Entry& e) {
                                            visit(e);
                                            // Zero means go on, so a walk whose visits all return
                                            // it gives 0, also when the queue was emptied or
                                            // disposed on the way.
                                            return 0;
                                        }),
                          0);
            } else {
                fw::WalkQueue(queue, visit);
            }
            EXPECT_EQ(visited, c.visited);
            std::vector<int32_t> left;
            // After the disposing case the pointer is null, so the loop does not start and left
            // stays empty, as it does for an emptied queue.
            for (std::size_t position = 1; queue != nullptr && position <= queue->Records(); ++position) {
                left.push_back(queue->At(position)->id);
            }
            EXPECT_EQ(left, c.left);
            rt::DISPOSEqueue(queue);
        }
    }
}

// Entry 3 answers 7, so entry 4 must not be visited. With changeFirst, entry 1 is removed during
// its own visit and entry 3 ends the walk from position 2 instead of 3.
TEST(QueueWalk, TheFirstResultThatIsNotZeroEndsTheWalkBeforeOrAfterAChange) {
    for (const bool changeFirst : {false, true}) {
        SCOPED_TRACE(changeFirst ? "after a change" : "without one");
        Queue* queue = Filled({1, 2, 3, 4});
        std::vector<int32_t> visited;
        const int result = fw::WalkQueue(queue, [&](const Entry& e) {
            visited.push_back(e.id);
            if (changeFirst && e.id == 1) Remove(*queue, 1);
            return e.id == 3 ? 7 : 0;
        });
        EXPECT_EQ(result, 7);
        EXPECT_EQ(visited, (std::vector<int32_t>{1, 2, 3}));
        rt::DISPOSEqueue(queue);
    }
}

// The steps share one queue and build on each other, so their order matters: Put and Delete need
// the current entry that the lookups before them set, and the last two steps need there to be none
// after Free.
TEST(QueueWalk, TheVersionMovesWithEveryChangeOfTheEntriesAndWithNothingElse) {
    struct Step {
        const char* what;
        std::function<void(Queue&)> act;
        bool changes;
    };
    const std::vector<Step> steps{
        {"Add",
         [](Queue& q) {
             q.buffer.id = 9;
             q.Add();
         },
         true},
        {"Get", [](Queue& q) { q.Get(1); }, false},
        {"GetKey",
         [](Queue& q) {
             q.buffer.id = 9;
             q.GetKey(&Entry::id);
         },
         false},
        {"a write into the buffer", [](Queue& q) { q.buffer.id = 5; }, false},
        {"Put", [](Queue& q) { q.Put(); }, true},
        {"Delete", [](Queue& q) { q.Delete(); }, true},
        {"a Get out of range", [](Queue& q) { q.Get(99); }, false},
        {"Free", [](Queue& q) { q.Free(); }, true},
        {"a Put with no current entry", [](Queue& q) { q.Put(); }, false},
        {"a Delete with no current entry", [](Queue& q) { q.Delete(); }, false},
    };
    Queue* queue = Filled({1, 2});
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const std::uint64_t before = queue->Version();
        step.act(*queue);
        // Only a difference is asked for; the test does not require the version to grow.
        EXPECT_EQ(queue->Version() != before, step.changes);
    }
    rt::DISPOSEqueue(queue);
}

// A handler may dispose the walked queue and make a new one, which can take the disposed one's
// place in memory: the walk tells them apart only if no two queues' states share a version.
TEST(QueueWalk, NoTwoQueuesShareAVersionWhateverTheirChanges) {
    Queue* first = Filled({1, 2, 3});
    // Kept as a plain number, because the queue it came from is gone when it is compared.
    const std::uint64_t disposed = first->Version();
    rt::DISPOSEqueue(first);
    Queue* next = Filled({4, 5, 6});
    // The copy has equal entries and still needs a version of its own, both when it is constructed
    // and, below, when it is assigned to.
    Queue copy = *next;
    EXPECT_NE(next->Version(), disposed);
    EXPECT_NE(copy.Version(), next->Version());
    copy = *next;
    EXPECT_NE(copy.Version(), next->Version());
    rt::DISPOSEqueue(next);
}

}  // namespace
