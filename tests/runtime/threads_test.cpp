/*
 * Checks the runtime's per-thread data, its reentrant lock and its queues. The program header
 * registers a block of initial contents and a module with start and end hooks; after sysinit,
 * INSTANCE turns an address in that block into the calling thread's own copy. The hooks count
 * threads and store each one's number for the test to read after joining.
 */
#include "runtime/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <vector>

#include "runtime/process.h"
#include "runtime/queue.h"

using namespace rt;

namespace {

struct Block {
    int32_t counter;
    int32_t thread;
};
Block initial{100, 0};
std::atomic<int> starts{0}, ends{0};

void CountStart() {
    ++starts;
    // Runs on the new thread before its body, so the body finds the number in its own copy.
    INSTANCE(initial.thread, initial) = THREAD();
}
void CountEnd() { ++ends; }

const ModuleEntry modules[] = {{0, nullptr, nullptr, CountStart, CountEnd, nullptr}};
const ProgramHeader header{modules, 1, &initial, sizeof initial, nullptr, nullptr};

}  // namespace

TEST(Threads, EveryThreadHasItsOwnCopyOfThePerThreadBlock) {
    ASSERT_EQ(sysinit(0, &header, 0), 1);
    int& mine = INSTANCE(initial.counter, initial);
    // Changed before the others start: a thread that shared or inherited this copy would read 1,
    // not 100.
    mine = 1;
    std::vector<std::thread> threads;
    std::vector<int> seen(4);
    std::vector<int> numbers(4);
    for (int i = 0; i < 4; ++i) {
        threads.push_back(StartThread([&, i] {
            int& own = INSTANCE(initial.counter, initial);
            seen[i] = own;  // the registered contents, not another thread's
            // Afterwards own is 1100. If &mine resolves to this thread's copy, the next step adds
            // 1100 - 1100 = 0 and seen stays 100; the first thread's copy would add 1 - 1100 and
            // leave -999.
            for (int k = 0; k < 1000; ++k) ++own;
            // An address from the first thread's copy resolves to this thread's copy.
            seen[i] += *static_cast<int*>(THR_GetInstance(&mine, nullptr)) - own;
            numbers[i] = INSTANCE(initial.thread, initial);
        }));
    }
    for (auto& t : threads) t.join();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(seen[i], 100);
        EXPECT_GT(numbers[i], 1);
    }
    EXPECT_EQ(mine, 1);
    // Exactly four: sysinit runs no start hook for the first thread.
    EXPECT_EQ(starts.load(), 4);
    EXPECT_EQ(ends.load(), 4);
}

TEST(Threads, TheLockIsReentrantAndExcludesOtherThreads) {
    LockObject* lock = NewCriticalSection();
    lock->Acquire();
    lock->Acquire();  // the same thread again: no block
    std::atomic<bool> got{false};
    std::thread other([&] {
        lock->Acquire();
        got = true;
        lock->Release();
    });
    lock->Release();
    // Time for the other thread to get in, should one Release wrongly undo both Acquires.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(got.load());  // still held once
    lock->Release();
    other.join();
    EXPECT_TRUE(got.load());
    lock->Destroy();
}

TEST(Queues, PositionsKeysAndOutOfRange) {
    struct Rec {
        int32_t id;
        int32_t v;
    };
    Queue<Rec>* q = NEWqueue<Rec>();
    for (int i = 1; i <= 3; ++i) {
        q->buffer = {i, i * 10};
        q->Add();
    }
    // Positions count from 1, so this fetches id 2 with v 20. GetKey then searches by the id
    // placed in the buffer and moves the pointer to the record found.
    q->Get(2);
    EXPECT_EQ(q->buffer.v, 20);
    q->buffer.id = 3;
    q->GetKey(&Rec::id);
    EXPECT_EQ(ERRORCODE(), 0);
    EXPECT_EQ(q->Pointer(), 3u);
    q->Delete();
    EXPECT_EQ(q->Records(), 2u);
    q->Get(0);
    EXPECT_EQ(ERRORCODE(), ErrNoRecord);
    q->Get(3);
    EXPECT_EQ(ERRORCODE(), ErrNoRecord);
    q->buffer.id = 9;
    q->GetKey(&Rec::id);
    EXPECT_EQ(ERRORCODE(), ErrNoRecord);
    // With the queue emptied there is no current record, which Delete reports as a bad position
    // rather than a missing record.
    q->Free();
    q->Delete();
    EXPECT_EQ(ERRORCODE(), ErrBadPosition);
    DISPOSEqueue(q);
    EXPECT_EQ(q, nullptr);
    DISPOSEqueue(q);  // a null reference is left alone
}
