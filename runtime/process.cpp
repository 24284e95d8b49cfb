#include "runtime/process.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>

#include "runtime/thread_block_p.h"
#include "runtime/threads.h"

namespace rt {
namespace {

const ProgramHeader* program = nullptr;
BlockInfo block;

template <class Pick>
void RunSteps(Pick pick) {
    if (!program) return;
    for (std::size_t i = 0; i < program->moduleCount; ++i) {
        if (Step step = pick(program->modules[i])) step();
    }
}

}  // namespace

const BlockInfo& RegisteredBlock() { return block; }
void RegisterBlock(const BlockInfo& info) { block = info; }

int sysinit(int, const ProgramHeader* header, int) {
    // An empty table may have a null pointer; a count without a table is refused before anything
    // is stored, so an earlier header stays.
    if (!header || (header->moduleCount > 0 && !header->modules)) return 0;
    program = header;
    RegisterBlock({header->threadBlock, header->threadBlockSize, header->copyBlock, header->destroyBlock});
    return 1;
}

void RunThreadStartSteps() {
    ThisThreadsBlock();
    RunSteps([](const ModuleEntry& m) { return m.ThreadStartStep; });
}

void RunThreadEndSteps() {
    RunSteps([](const ModuleEntry& m) { return m.ThreadEndStep; });
    ReleaseThisThreadsBlock();
}

int sysstart(MainSequence main) {
    if (!program) return 0;
    THREAD();
    // Each phase passes over the whole table before the next begins, so a link step can rely on
    // every module's process start step.
    RunSteps([](const ModuleEntry& m) { return m.ProcessStartStep; });
    RunSteps([](const ModuleEntry& m) { return m.LinkStep; });
    RunThreadStartSteps();
    if (main) main();
    RunThreadEndSteps();
    RunSteps([](const ModuleEntry& m) { return m.ProcessEndStep; });
    std::fflush(nullptr);
    return 0;
}

void _exit(int code) {
    std::fflush(nullptr);
    std::exit(code);
}

void init() { THREAD(); }
int code() { return 0; }

namespace {
void (*haltHook)() = nullptr;
}  // namespace

void SetHaltHook(void (*restore)()) { haltHook = restore; }

void HALT(int code, const std::string& text) {
    if (haltHook) haltHook();
    if (!text.empty()) std::fprintf(stderr, "%s\n", text.c_str());
    // ::_exit does not flush stdio, so buffered output would be lost without this.
    std::fflush(nullptr);
    ::_exit(code);
}

}  // namespace rt
