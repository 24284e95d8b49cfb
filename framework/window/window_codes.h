// The small numbers a window controller speaks in: handler results, requests, responses and the
// settings of its record form actions.
#pragma once

#include <cstdint>

namespace fw {

// Handler results. Any other non-zero value (a static_cast) stops the dispatch and counts as
// ResultGoOn for the loop.
enum class HandlerResult : uint8_t { ResultGoOn = 0, ResultEndLoop = 3, ResultConsumed = 5 };

// REQUEST and ORIGINALREQUEST: what the window was opened to do.
enum class Request : uint8_t {
    RequestNone = 0,  // nothing in particular
    RequestInsert = 1,
    RequestChange = 2,
    RequestDelete = 3,
    Request6 = 6,     // completes without saving
    RequestSave = 7,  // the save control was accepted
};

// RESPONSE: the window's outcome.
enum class Response : uint8_t { ResponseNone = 0, ResponseCompleted = 1, ResponseCancelled = 2 };

// TYPE of a component entry.
inline constexpr int32_t ComponentStandard = 0;
inline constexpr int32_t ComponentRecordBound = 1;

// INSERTACTION: what follows a successful insert (0: nothing is set up for inserts).
enum class InsertAction : uint8_t { InsertNone = 0, InsertThenClose = 2, InsertAnother = 3, InsertAskAnother = 4 };
// CHANGEACTION: what follows a successful change.
enum class ChangeAction : uint8_t { ChangeNone = 0, ChangeThenClose = 2, ChangeThenStay = 3 };
// DELETEACTION: how a delete form deletes (0: not when it opens).
enum class DeleteAction : uint8_t { DeleteNone = 0, DeleteConfirm = 2, DeleteAtOnce = 4 };

// CANCELACTION: how closing a form with a changed record behaves; a set of bits.
enum class CancelAction : uint8_t { CancelSilently = 0, CancelSaves = 1, CancelAsks = 2 };
constexpr CancelAction operator|(CancelAction a, CancelAction b) {
    return static_cast<CancelAction>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
// Whether the set `a` holds the bit `b` (any of them, for a set).
constexpr bool Has(CancelAction a, CancelAction b) { return (static_cast<uint8_t>(a) & static_cast<uint8_t>(b)) != 0; }

// Bits of INITED.
inline constexpr uint8_t InitedAfterOpen = 1;
inline constexpr uint8_t Inited561Seen = 2;

// The toolbar's Ditto button: recalls the focused field's earlier value.
inline constexpr int32_t DittoButton = 3012;

}  // namespace fw
