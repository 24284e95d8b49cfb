// Clang's thread-safety annotations, and a mutex that carries them. A clang build with
// -Wthread-safety checks that every field marked GUARDED_BY is touched only with its lock held and
// that every operation marked REQUIRES is called so; other compilers read the marks as nothing.
#pragma once

#include <condition_variable>
#include <mutex>

#if defined(__clang__)
#define BRW_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define BRW_THREAD_ANNOTATION(x)
#endif

#define CAPABILITY(x) BRW_THREAD_ANNOTATION(capability(x))
#define SCOPED_CAPABILITY BRW_THREAD_ANNOTATION(scoped_lockable)
#define GUARDED_BY(x) BRW_THREAD_ANNOTATION(guarded_by(x))
#define PT_GUARDED_BY(x) BRW_THREAD_ANNOTATION(pt_guarded_by(x))
#define REQUIRES(...) BRW_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define ACQUIRE(...) BRW_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define RELEASE(...) BRW_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define EXCLUDES(...) BRW_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define RETURN_CAPABILITY(x) BRW_THREAD_ANNOTATION(lock_returned(x))
#define NO_THREAD_SAFETY_ANALYSIS BRW_THREAD_ANNOTATION(no_thread_safety_analysis)

namespace rt {

// A std::mutex the analysis knows as a lock.
class CAPABILITY("mutex") Mutex {
public:
    void lock() ACQUIRE() { mutex_.lock(); }
    void unlock() RELEASE() { mutex_.unlock(); }

private:
    friend class MutexLock;
    std::mutex mutex_;
};

// Holds a Mutex for its scope; a condition variable waits on it through Wait.
class SCOPED_CAPABILITY MutexLock {
public:
    explicit MutexLock(Mutex& mutex) ACQUIRE(mutex) : lock_(mutex.mutex_) {}
    ~MutexLock() RELEASE() {}
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

    // Waits on `condition` until `ready` holds; the lock is let go meanwhile and held again when
    // `ready` is asked and when this returns.
    template <class Ready>
    void Wait(std::condition_variable& condition, Ready ready) {
        condition.wait(lock_, ready);
    }
    // The same for at most `limit`; whether `ready` holds.
    template <class Duration, class Ready>
    bool WaitFor(std::condition_variable& condition, Duration limit, Ready ready) {
        return condition.wait_for(lock_, limit, ready);
    }

private:
    std::unique_lock<std::mutex> lock_;
};

}  // namespace rt
