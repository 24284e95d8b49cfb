// Threads, per-thread variables and locks of the runtime.
#pragma once

#include <cstddef>
#include <functional>
#include <thread>

#include "runtime/thread_safety.h"

namespace rt {

// The calling thread's number: 1 for the first thread, then in start order.
int THREAD();

// A re-entrant lock: the holding thread may Acquire it again without blocking.
class CAPABILITY("mutex") LockObject {
public:
    virtual ~LockObject() = default;
    virtual void Acquire() ACQUIRE() = 0;
    virtual void Release() RELEASE() = 0;
    virtual void Destroy() = 0;  // releases the object itself; the reference is dead afterwards
};

// Gives a new re-entrant lock.
LockObject* NewCriticalSection();

// The per-thread block: every thread gets its own copy of the block the program registered
// (through the program header), initialised from the registered contents.
// Returns the calling thread's copy of the variable at `variable` within the block at `base`.
void* THR_GetInstance(const void* variable, const void* base);

// Typed form of THR_GetInstance.
template <class T, class Block>
T& INSTANCE(T& variable, Block& base) {
    return *static_cast<T*>(THR_GetInstance(&variable, &base));
}

// Starts a thread that runs the modules' thread-start steps, then `procedure`, then the
// thread-end steps. Join the result.
std::thread StartThread(std::function<void()> procedure);

}  // namespace rt
