// The small numbers a window controller speaks in: handler results, requests, responses and the
// settings of its record form actions.
#pragma once

#include <cstdint>

namespace fw {

// Handler results. Any other non-zero value (a static_cast) stops the dispatch and counts as
// ResultGoOn for the loop.
enum class HandlerResult : uint8_t { ResultGoOn = 0, ResultEndLoop = 3, ResultConsumed = 5 };
using enum HandlerResult;

// REQUEST and ORIGINALREQUEST: what the window was opened to do.
enum class Request : uint8_t {
    RequestNone = 0,  // nothing in particular
    RequestInsert = 1,
    RequestChange = 2,
    RequestDelete = 3,
    Request6 = 6,     // completes without saving
    RequestSave = 7,  // the save control was accepted
};
using enum Request;

// RESPONSE: the window's outcome.
enum class Response : uint8_t { ResponseNone = 0, ResponseCompleted = 1, ResponseCancelled = 2 };
using enum Response;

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
