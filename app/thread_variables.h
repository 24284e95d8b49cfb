// The calculator's per-thread variables, after the framework's (the thread's ErrorContext and
// NavigationRequest). Every thread has its own copy of ThreadBlock; each variable is reached
// through the runtime's instance lookup, never directly.
#pragma once

#include <cstdint>

#include "app/file_registry.h"
#include "framework/program/program.h"
#include "framework/window/window_codes.h"
#include "runtime/files.h"
#include "runtime/threads.h"

namespace app {

struct ThreadVariables {
    fw::ThreadVariables Framework;
    fw::Request PendingRequest;  // request for the next procedure window opened on this thread
    fw::Response LastResponse;   // response of the last procedure window closed on this thread
    FileRegistry* Files;         // the file-access module's per-thread registry
    // The thread's instances of two per-thread text files; null while a thread has none (nothing
    // in this program creates them).
    rt::FileDef* FileAccessText;  // the file-access module's
    rt::FileDef* FrameworkText;   // the second framework module's
};

// The registered block: its contents start every thread's copy.
extern ThreadVariables ThreadBlock;

template <class T>
T& ThreadSlot(T& variable) {
    return rt::INSTANCE(variable, ThreadBlock);
}

inline fw::Request& PendingRequest() { return ThreadSlot(ThreadBlock.PendingRequest); }
inline fw::Response& LastResponse() { return ThreadSlot(ThreadBlock.LastResponse); }
inline FileRegistry*& ThreadFileRegistry() { return ThreadSlot(ThreadBlock.Files); }
inline rt::FileDef*& ThreadFileAccessText() { return ThreadSlot(ThreadBlock.FileAccessText); }
inline rt::FileDef*& ThreadFrameworkText() { return ThreadSlot(ThreadBlock.FrameworkText); }

}  // namespace app
