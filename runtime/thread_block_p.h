// The runtime's record of the program's per-thread block, internal to the runtime (a _p.h
// header: its own sources see it, and it is not installed).
#pragma once

#include <cstddef>

namespace rt {

struct BlockInfo {
    const void* base = nullptr;  // the registered block: initial contents of every copy
    std::size_t size = 0;
    void (*copy)(void* to, const void* from) = nullptr;
    void (*destroy)(void* block) = nullptr;
};

const BlockInfo& RegisteredBlock();
void RegisterBlock(const BlockInfo& info);
char* ThisThreadsBlock();        // created from the registered block on first use; null without one
void ReleaseThisThreadsBlock();  // at thread end

}  // namespace rt
