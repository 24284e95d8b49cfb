// The two lock classes that guard the shared framework objects.
#pragma once

#include "runtime/threads.h"

namespace fw {

// Owns one runtime lock for as long as it is constructed.
class ThreadLock {
public:
    rt::LockObject* CS = nullptr;

    void Construct() { CS = rt::NewCriticalSection(); }
    void Teardown() {
        if (CS) CS->Destroy();
        CS = nullptr;
    }
};

// A scoped holder of at most one lock; always a local of the operation it guards.
class LockScope {
public:
    rt::LockObject* SYNC = nullptr;

    LockScope() = default;
    explicit LockScope(rt::LockObject* lock) { Enter(lock); }
    LockScope(const LockScope&) = delete;
    LockScope& operator=(const LockScope&) = delete;
    ~LockScope() { Leave(); }

    // Releases what the scope holds, then holds `lock` (a null lock: nothing).
    void Enter(rt::LockObject* lock) {
        Leave();
        if (lock) {
            lock->Acquire();
            SYNC = lock;
        }
    }
    void Leave() {
        if (SYNC) {
            SYNC->Release();
            SYNC = nullptr;
        }
    }
};

}  // namespace fw
