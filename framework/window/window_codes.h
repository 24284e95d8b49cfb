// The small numbers a window controller speaks in: handler results, requests, responses and the
// settings of its record form actions.
#pragma once

#include <cstdint>

namespace fw {

// Handler results. Any other non-zero value stops the dispatch and counts as ResultGoOn for the loop.
inline constexpr uint8_t ResultGoOn = 0;
inline constexpr uint8_t ResultEndLoop = 3;
inline constexpr uint8_t ResultConsumed = 5;

// REQUEST and ORIGINALREQUEST.
inline constexpr uint8_t RequestInsert = 1;
inline constexpr uint8_t RequestChange = 2;
inline constexpr uint8_t RequestDelete = 3;
inline constexpr uint8_t Request6 = 6;     // completes without saving
inline constexpr uint8_t RequestSave = 7;  // the save control was accepted

// RESPONSE.
inline constexpr uint8_t ResponseCompleted = 1;
inline constexpr uint8_t ResponseCancelled = 2;

// TYPE of a component entry.
inline constexpr int32_t ComponentStandard = 0;
inline constexpr int32_t ComponentRecordBound = 1;

// INSERTACTION, CHANGEACTION, DELETEACTION and the bits of CANCELACTION.
inline constexpr uint8_t InsertThenClose = 2;
inline constexpr uint8_t InsertAnother = 3;
inline constexpr uint8_t InsertAskAnother = 4;
inline constexpr uint8_t ChangeThenClose = 2;
inline constexpr uint8_t ChangeThenStay = 3;
inline constexpr uint8_t DeleteConfirm = 2;
inline constexpr uint8_t DeleteAtOnce = 4;
inline constexpr uint8_t CancelSaves = 1;
inline constexpr uint8_t CancelAsks = 2;

// Bits of INITED.
inline constexpr uint8_t InitedAfterOpen = 1;
inline constexpr uint8_t Inited561Seen = 2;

// The toolbar's Ditto button: recalls the focused field's earlier value.
inline constexpr int32_t DittoButton = 3012;

}  // namespace fw
