// The built-in message entries, packed into the block form that LoadEntries reads.
#pragma once

#include <cstdint>
#include <span>

#include "framework/window/error_questions.h"  // the ids the framework raises itself

namespace fw {

// The packed block: a little-endian count, then per entry id, level, title and text. Static.
std::span<const uint8_t> BuiltinMessageBlock();

}  // namespace fw
