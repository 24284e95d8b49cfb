// The built-in message entries, packed into the block form that LoadEntries reads.
#pragma once

#include <cstdint>
#include <span>

namespace fw {

// Ids of the built-in entries that the framework raises itself.
inline constexpr uint16_t MsgAddAnother = 3;    // "Record Added": add another record?
inline constexpr uint16_t MsgChangesLost = 10;  // "Changes will be lost!"
inline constexpr uint16_t MsgDeleteError = 36;  // "Record Delete Error": try again?
inline constexpr uint16_t MsgUpdateError = 37;  // "Record Update Error": try again?
inline constexpr uint16_t MsgSaveRecord = 38;   // "Save Record": save the changes?

// The packed block: a little-endian count, then per entry id, level, title and text. Static.
std::span<const uint8_t> BuiltinMessageBlock();

}  // namespace fw
