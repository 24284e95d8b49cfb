// The record source of a record form, as the window controller calls it. The framework's own is
// fw::SqlRecordSource (framework/records/); the controller relies only on the results stated here.
#pragma once

#include <cstdint>

#include "framework/util/file_accessor.h"

namespace fw {

// What DeleteCurrent answers; any other value: the delete failed.
enum class DeleteOutcome : uint8_t {
    Deleted = 0,
    DeleteDeclined = 4,  // the user declined the delete
    // The row changed since the user saw it: nothing was deleted, the user was told, and the
    // buffer holds the row as it now stands for the user to see and confirm.
    DeleteRowChanged = 8,
};

// What UpdateCurrent answers (UpdateRetryable: failed, the user may try again); any value above
// it: failed, and trying again would not help.
enum class UpdateOutcome : uint8_t { Written = 0, UpdateRetryable = 1 };
constexpr bool FailedForGood(UpdateOutcome outcome) { return outcome > UpdateOutcome::UpdateRetryable; }

// The primary record source of a form; its first field is the primary file.
class RelationAccessor {
public:
    FileAccessor* PRIMARYFILE = nullptr;

    virtual uint8_t AbandonNewRecord() = 0;  // non-zero keeps the window open
    virtual DeleteOutcome DeleteCurrent(uint8_t ask) = 0;
    virtual uint8_t PrepareForEdit() = 0;
    virtual uint8_t InsertCurrent() = 0;  // 0: the buffer was added as a new record
    // recall: 1 when the form offers field recall.
    virtual UpdateOutcome UpdateCurrent(uint8_t recall) = 0;

protected:
    ~RelationAccessor() = default;
};

// Record navigation of a form in batch mode.
class FormNavigator {
public:
    virtual void ContinueBatch() = 0;  // loads the next record into the buffer

protected:
    ~FormNavigator() = default;
};

}  // namespace fw
