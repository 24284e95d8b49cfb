#include "runtime/threads.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "runtime/process.h"
#include "runtime/thread_block_p.h"

namespace rt {
namespace {

std::atomic<int> nextThreadNumber{1};
thread_local int threadNumber = 0;

class RecursiveLock final : public LockObject {
public:
    void Acquire() override { mutex_.lock(); }
    void Release() override { mutex_.unlock(); }
    void Destroy() override { delete this; }

private:
    std::recursive_mutex mutex_;
};

// Every live copy of the per-thread block, so that an address in one thread's copy can be mapped
// to the same variable in the calling thread's copy.
std::mutex copiesMutex;
std::vector<char*> liveCopies;

struct ThreadCopy {
    char* block = nullptr;
    ~ThreadCopy() { Release(); }
    void Release() {
        if (!block) return;
        {
            std::lock_guard<std::mutex> guard(copiesMutex);
            std::erase(liveCopies, block);
        }
        const BlockInfo& info = RegisteredBlock();
        if (info.destroy) info.destroy(block);
        delete[] block;
        block = nullptr;
    }
};
thread_local ThreadCopy threadCopy;

}  // namespace

int THREAD() {
    if (threadNumber == 0) threadNumber = nextThreadNumber++;
    return threadNumber;
}

namespace {
// The process's first thread is number 1, whichever thread asks first.
const int firstThread = THREAD();
}  // namespace

LockObject* NewCriticalSection() { return new RecursiveLock(); }

char* ThisThreadsBlock() {
    const BlockInfo& info = RegisteredBlock();
    if (!info.base) return nullptr;
    if (!threadCopy.block) {
        char* copy = new char[info.size];
        if (info.copy) {
            info.copy(copy, info.base);
        } else {
            std::memcpy(copy, info.base, info.size);
        }
        threadCopy.block = copy;
        std::lock_guard<std::mutex> guard(copiesMutex);
        liveCopies.push_back(copy);
    }
    return threadCopy.block;
}

void ReleaseThisThreadsBlock() { threadCopy.Release(); }

void* THR_GetInstance(const void* variable, const void* /*base: any copy will do*/) {
    const BlockInfo& info = RegisteredBlock();
    const char* p = static_cast<const char*>(variable);
    if (!info.base || !p) return const_cast<void*>(variable);
    char* mine = ThisThreadsBlock();
    auto inside = [&](const char* start) { return p >= start && p < start + info.size; };
    if (inside(mine)) return const_cast<char*>(p);
    const char* tmpl = static_cast<const char*>(info.base);
    if (inside(tmpl)) return mine + (p - tmpl);
    std::lock_guard<std::mutex> guard(copiesMutex);
    for (const char* copy : liveCopies) {
        if (inside(copy)) return mine + (p - copy);
    }
    return const_cast<void*>(variable);  // not a per-thread variable: shared as it is
}

std::thread StartThread(std::function<void()> procedure) {
    int number = nextThreadNumber++;  // numbered in start order, not in the order they first run
    return std::thread([number, procedure = std::move(procedure)] {
        threadNumber = number;
        RunThreadStartSteps();
        procedure();
        RunThreadEndSteps();
    });
}

}  // namespace rt
