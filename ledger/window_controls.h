// The control numbers of the ledger's windows: each control's place in its window definition
// (window_definitions.cpp), in the same order; the toolbar's buttons carry numbers of their own.
#pragma once

#include <cstdint>

#include "framework/window/window_codes.h"

namespace ledger {

inline constexpr const char* Module = "Brindleworth$Ledger";

// "LEDGER$BROWSE", the window of Browse.
namespace browse_controls {
enum : int32_t {
    SearchPrompt = 1,  // ?SEARCH:PROMPT
    Search,            // ?SEARCH
    List,              // ?LIST
    Insert,            // ?INSERT
    Change,            // ?CHANGE
    Delete,            // ?DELETE
    Close,             // ?CLOSE
};
// The toolbar: what it asks of the list, whichever button shows it.
enum : int32_t {
    ToolbarInsert = 3001,
    ToolbarChange,
    ToolbarDelete,
    ToolbarPrevious,  // the row above becomes the selected one
    ToolbarNext,      // the row below
};
}  // namespace browse_controls

// "LEDGER$ENTRY", the window of EntryForm.
namespace entry_controls {
enum : int32_t {
    DatePrompt = 1,  // ?DATE:PROMPT
    Date,            // ?DATE
    Method,          // ?METHOD, the option group
    MethodRadio1,    // ?METHOD:RADIO1 .. 4
    MethodRadio2,
    MethodRadio3,
    MethodRadio4,
    QuantityPrompt,  // ?QUANTITY:PROMPT
    Quantity,        // ?QUANTITY
    FeePrompt,       // ?FEE:PROMPT
    Fee,             // ?FEE, read-only: it follows method and quantity
    NotePrompt,      // ?NOTE:PROMPT
    Note,            // ?NOTE, with field history
    Ok,              // ?OK
    Save,            // ?SAVE, saves and stays
    Cancel,          // ?CANCEL
    Previous,        // ?PREVIOUS, the newer record
    Next,            // ?NEXT, the older record
};
inline constexpr int32_t Ditto = fw::DittoButton;  // ?DITTO, on the toolbar
constexpr int32_t MethodRadio(int32_t method) { return MethodRadio1 - 1 + method; }
}  // namespace entry_controls

}  // namespace ledger
