// The calculator as the framework runs it: its module table, its per-thread block and its steps.
#pragma once

#include "framework/program/program.h"

namespace app {

inline constexpr std::size_t ModuleCount = 17;
const fw::ProgramDefinition& Program();
const rt::ProgramHeader& Header();  // the runtime's header for Program()

}  // namespace app
