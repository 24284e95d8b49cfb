// What a window controller asks of the error manager, which lies above it (its message dialog is
// a window controller): the message levels a raised message answers with, and the two questions.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/messagebox.h"

namespace fw {

// Message levels; Raise answers with SeverityNone, SeverityDeclined or SeverityInform.
enum class Severity : uint8_t {
    SeverityNone = 0,
    SeverityAsk = 1,
    SeverityInternal = 2,
    SeverityFatal = 3,
    SeverityDeclined = 4,
    SeverityInform = 5,
};
using enum Severity;

// Ids of the built-in messages that the record form actions raise; their rows are in the
// error manager's built-in table.
inline constexpr uint16_t MsgAddAnother = 3;    // "Record Added": add another record?
inline constexpr uint16_t MsgChangesLost = 10;  // "Changes will be lost!"
inline constexpr uint16_t MsgDeleteError = 36;  // "Record Delete Error": try again?
inline constexpr uint16_t MsgUpdateError = 37;  // "Record Update Error": try again?
inline constexpr uint16_t MsgSaveRecord = 38;   // "Save Record": save the changes?

// The error manager as the record form actions call it.
class ErrorQuestions {
public:
    // Raises the message by id as its level says: SeverityNone go on, SeverityDeclined,
    // SeverityInform informed.
    virtual Severity Raise(uint16_t id) = 0;
    // Raise, with %File naming the file the message is about.
    virtual Severity RaiseAbout(uint16_t id, std::string_view file) = 0;
    // Asks with the caller's buttons in the runtime's message box; the button chosen.
    virtual rt::ButtonCode Prompt(uint16_t id, rt::ButtonSet buttons, rt::ButtonCode defaultButton) = 0;

protected:
    ~ErrorQuestions() = default;
};

}  // namespace fw
