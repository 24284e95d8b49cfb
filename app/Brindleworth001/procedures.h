// The application's module: its two procedures and its per-thread set-up.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/values.h"

namespace app001 {

inline constexpr const char* Module = "Brindleworth$Brindleworth001";

// The main window: pick a method, open the data entry window for it; returns when it closes.
void Main();
// The data entry window for method 1 to 4; returns when it closes.
void DataWindow(int32_t METHOD);
// The layouts of what the windows' controls show: the method; the four quantities and the fee.
const std::vector<rt::FieldDesc>& MainFields();
const std::vector<rt::FieldDesc>& DataFields();

// The module has no per-thread data: both do nothing.
inline void ThreadSetup() {}
inline void ThreadCleanup() {}

}  // namespace app001
