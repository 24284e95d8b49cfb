// The program header handed to the runtime: the module table and the per-thread block.
#pragma once

#include "runtime/process.h"

namespace app {

inline constexpr std::size_t ModuleCount = 17;
const rt::ProgramHeader& Header();

}  // namespace app
