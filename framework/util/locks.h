// The two lock classes that guard the shared framework objects.
#pragma once

#include "runtime/threads.h"

namespace fw {

// Owns one runtime lock from its construction to its destruction.
class ThreadLock {
public:
    ThreadLock() : CS(rt::NewCriticalSection()) {}
    ~ThreadLock() { CS->Destroy(); }
    ThreadLock(const ThreadLock&) = delete;
    ThreadLock& operator=(const ThreadLock&) = delete;

    rt::LockObject* const CS;
};

// A scoped holder of at most one lock; always a local of the operation it guards.
// The analysis knows the lock a scope is constructed with; Enter and Leave are for the rare
// scope that changes its lock, which it does not follow.
class SCOPED_CAPABILITY LockScope {
public:
    rt::LockObject* SYNC = nullptr;

    LockScope() = default;
    explicit LockScope(rt::LockObject* lock) ACQUIRE(lock) { Enter(lock); }
    LockScope(const LockScope&) = delete;
    LockScope& operator=(const LockScope&) = delete;
    ~LockScope() RELEASE() { Leave(); }

    // Releases what the scope holds, then holds `lock` (a null lock: nothing).
    void Enter(rt::LockObject* lock) NO_THREAD_SAFETY_ANALYSIS {
        Leave();
        if (lock) {
            lock->Acquire();
            SYNC = lock;
        }
    }
    void Leave() NO_THREAD_SAFETY_ANALYSIS {
        if (SYNC) {
            SYNC->Release();
            SYNC = nullptr;
        }
    }
};

}  // namespace fw
