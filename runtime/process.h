// Process start and end: the program header and module table the runtime runs its steps from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace rt {

using Step = void (*)();

// One compiled module of the program: a kind word and five optional steps.
struct ModuleEntry {
    uint32_t kind = 0;
    Step ProcessStartStep = nullptr;
    Step ProcessEndStep = nullptr;
    Step ThreadStartStep = nullptr;
    Step ThreadEndStep = nullptr;
    Step LinkStep = nullptr;
};

struct ProgramHeader {
    const ModuleEntry* modules = nullptr;
    std::size_t moduleCount = 0;
    void* threadBlock = nullptr;  // initial contents of the per-thread block
    std::size_t threadBlockSize = 0;
    void (*copyBlock)(void* to, const void* from) = nullptr;  // constructs a thread's copy
    void (*destroyBlock)(void* block) = nullptr;              // destroys it at thread end
};

using MainSequence = void (*)();

// Accepts the program header; non-zero when the runtime can run the program.
int sysinit(int reserved, const ProgramHeader* header, int flags);
// Runs process start steps, thread 1's start steps, the main sequence, thread 1's end steps and
// the process end steps; returns the process's exit code.
int sysstart(MainSequence main);
[[noreturn]] void _exit(int code);

void init();  // starts the runtime; the main module's first process step
int code();   // the runtime's code word (unused by the program)

// The exit code of a program stopped by a mistake in its own data (EX_SOFTWARE).
inline constexpr int ProgramMistakeExit = 70;

// Prints the text on stderr and ends the process with the code.
[[noreturn]] void HALT(int code, const std::string& text);
// A screen that took over the terminal gives it back before HALT prints (null: none).
void SetHaltHook(void (*restore)());

// Ends the process's thread steps for threads the runtime started (used by StartThread).
void RunThreadStartSteps();
void RunThreadEndSteps();

}  // namespace rt
