// The application's module: its two procedures and its per-thread set-up.
#pragma once

#include <cstdint>

namespace app001 {

inline constexpr const char* Module = "Brindleworth$Brindleworth001";

// The main window: pick a method, open the data entry window for it; returns when it closes.
void Main();
// The data entry window for method 1 to 4; returns when it closes.
void DataWindow(int32_t METHOD);

// The module has no per-thread data: both do nothing.
inline void ThreadSetup() {}
inline void ThreadCleanup() {}

// Registers the module's window definitions with the runtime (idempotent).
void RegisterWindows();

}  // namespace app001
