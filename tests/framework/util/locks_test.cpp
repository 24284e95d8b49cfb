#include "framework/util/locks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <type_traits>

namespace {

// A lock that counts what is done to it.
class CountingLock final : public rt::LockObject {
public:
    int held = 0, acquired = 0;
    void Acquire() override { ++held, ++acquired; }
    void Release() override { --held; }
    void Destroy() override {}
};

}  // namespace

TEST(LockScope, HoldsAtMostOneLockAndANullLockHoldsNothing) {
    CountingLock a, b;
    {
        fw::LockScope scope;
        scope.Enter(nullptr);
        EXPECT_EQ(scope.SYNC, nullptr);
        scope.Leave();  // holding nothing: nothing happens
        scope.Enter(&a);
        EXPECT_EQ(a.held, 1);
        scope.Enter(&b);  // the first is released before the second is taken
        EXPECT_EQ(a.held, 0);
        EXPECT_EQ(b.held, 1);
        scope.Leave();
        EXPECT_EQ(b.held, 0);
    }  // destruction after an explicit Leave is harmless
    EXPECT_EQ(b.held, 0);
    EXPECT_EQ(b.acquired, 1);
    { fw::LockScope scope(&a); }
    EXPECT_EQ(a.held, 0);
}

// One owner per lock: a copy would destroy it twice.
static_assert(!std::is_copy_constructible_v<fw::ThreadLock> && !std::is_copy_assignable_v<fw::ThreadLock>);

TEST(ThreadLock, OwnsARealReentrantLock) {
    const fw::ThreadLock lock;
    std::atomic<int> inside{0};
    {
        fw::LockScope outer(lock.CS);
        fw::LockScope inner(lock.CS);  // the same thread again
        std::thread other([&] {
            fw::LockScope scope(lock.CS);
            inside = 1;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(inside.load(), 0);
        inner.Leave();
        outer.Leave();
        other.join();
    }
    EXPECT_EQ(inside.load(), 1);
}
