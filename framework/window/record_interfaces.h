// The record source of a record form, as the window controller calls it. The framework's own is
// fw::SqlRecordSource (framework/records/); the controller relies only on the results stated here.
#pragma once

#include <cstdint>

#include "framework/util/file_accessor.h"

namespace fw {

// What DeleteCurrent answers when the user declined the delete.
inline constexpr uint8_t DeleteDeclined = 4;
// What DeleteCurrent answers when the row changed since the user saw it: nothing was deleted, the
// user was told, and the buffer holds the row as it now stands for the user to see and confirm.
inline constexpr uint8_t DeleteRowChanged = 8;

// The primary record source of a form; its first field is the primary file.
class RelationAccessor {
public:
    FileAccessor* PRIMARYFILE = nullptr;

    virtual uint8_t AbandonNewRecord() = 0;          // non-zero keeps the window open
    virtual uint8_t DeleteCurrent(uint8_t ask) = 0;  // 0 deleted, DeleteDeclined, DeleteRowChanged, other: failed
    virtual uint8_t PrepareForEdit() = 0;
    virtual uint8_t InsertCurrent() = 0;  // 0: the buffer was added as a new record
    // recall: 1 when the form offers field recall. 0 written, 1 failed (may retry), other: failed.
    virtual uint8_t UpdateCurrent(uint8_t recall) = 0;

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
