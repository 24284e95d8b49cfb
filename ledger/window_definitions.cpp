/*
 * Describes the two ledger windows as constant data: captions, sizes, and the kind, text and
 * position of their controls. Each function builds its definition on the first call and then
 * returns the same object, so callers may keep its address, as the program's window table does. A
 * control given no number goes by its place in the list, which the enums in window_controls.h
 * repeat, so adding, removing or moving one means changing both files together.
 */
#include "ledger/window_definitions.h"

#include "fees/fee_rates.h"
#include "ledger/window_controls.h"

namespace ledger {

using rt::ControlKind;

// The window table in ledger_program.cpp calls this during static initialisation, when a
// definition at namespace scope might not be built yet; a local static is built on demand.
const rt::WindowDef& BrowseWindowDefinition() {
    using namespace browse_controls;
    // The toolbar buttons share one row, y 22 to 34, between the search entry, which ends at 17,
    // and the list, which starts at 40. Each is given its number, since the toolbar counts from
    // 3001 and not by place.
    auto toolbarButton = [](const char* name, int32_t number, const char* text, int x) {
        return rt::ControlDef{.number = number,
                              .name = name,
                              .kind = ControlKind::Button,
                              .text = text,
                              .x = x,
                              .y = 22,
                              .w = 36,
                              .h = 12,
                              .attributes = rt::AttrNoFocus};
    };
    // The first seven controls must keep the order SearchPrompt to Close, 1 to 7, so ?LIST in
    // third place is control 3. The list's format must keep its columns in the order of
    // ListColumns(); their widths, 44 + 64 + 40 + 48 + 96, take 292 of the list's 300.
    static const rt::WindowDef definition{
        .module = Module,
        .label = "LEDGER$BROWSE",
        .caption = "Fee Ledger",
        .w = 316,
        .h = 176,
        .controls =
            {
                {.name = "?SEARCH:PROMPT", .kind = ControlKind::Prompt, .text = "&Search notes:", .x = 8, .y = 8},
                {.name = "?SEARCH", .kind = ControlKind::Entry, .text = "s40", .x = 64, .y = 7, .w = 160, .h = 10},
                {.name = "?LIST",
                 .kind = ControlKind::List,
                 .text = "Saved fees",
                 .x = 8,
                 .y = 40,
                 .w = 300,
                 .h = 100,
                 .format = "44L(2)|M~Date~@s10@64L(2)|M~Method~@s16@40R(2)|M~Quantity~@n-14@"
                           "48R(2)|M~Fee~@n-10.2@96L(2)|M~Note~@s60@"},
                {.name = "?INSERT", .kind = ControlKind::Button, .text = "&Insert", .x = 8, .y = 152, .w = 44, .h = 14},
                {.name = "?CHANGE",
                 .kind = ControlKind::Button,
                 .text = "&Change",
                 .x = 60,
                 .y = 152,
                 .w = 44,
                 .h = 14},
                {.name = "?DELETE",
                 .kind = ControlKind::Button,
                 .text = "&Delete",
                 .x = 112,
                 .y = 152,
                 .w = 44,
                 .h = 14},
                {.name = "?CLOSE",
                 .kind = ControlKind::Button,
                 .text = "Close",
                 .x = 264,
                 .y = 152,
                 .w = 44,
                 .h = 14,
                 .standardAction = rt::StdActionClose},
                toolbarButton("?TBINSERT", ToolbarInsert, "New", 8),
                toolbarButton("?TBCHANGE", ToolbarChange, "Edit", 48),
                toolbarButton("?TBDELETE", ToolbarDelete, "Erase", 88),
                toolbarButton("?TBPREVIOUS", ToolbarPrevious, "Up", 136),
                toolbarButton("?TBNEXT", ToolbarNext, "Down", 176),
            },
    };
    return definition;
}

const rt::WindowDef& EntryWindowDefinition() {
    using namespace entry_controls;
    // Methods 1 to 4 land at y 32, 40, 48 and 56, inside the group's span of 22 to 78. MethodOf's
    // result is used at once, so the method must be one it knows. The parent, Method, is 3, the
    // group's own place in the list.
    auto radio = [](const char* name, int32_t method) {
        return rt::ControlDef{.name = name,
                              .kind = ControlKind::Radio,
                              .text = fees::MethodOf(method)->name,
                              .x = 16,
                              .y = 24 + 8 * method,
                              .parent = Method};
    };
    // For the plain buttons of the bottom row. OK and Cancel are written out below, as each sets
    // one field more; they repeat y 128 and height 14 to stay in line with these.
    auto button = [](const char* name, const char* text, int x, int w) {
        return rt::ControlDef{
            .name = name, .kind = ControlKind::Button, .text = text, .x = x, .y = 128, .w = w, .h = 14};
    };
    // The order is that of entry_controls, DatePrompt 1 to Next 18. The radios must stay together
    // and in method order, because MethodRadio counts on from MethodRadio1: method 3 is 4 - 1 + 3
    // = 6, the sixth control. ?DITTO carries a number of its own and stands last, so it shifts
    // none of the others.
    static const rt::WindowDef definition{
        .module = Module,
        .label = "LEDGER$ENTRY",
        .caption = "Ledger Entry",
        .w = 264,
        .h = 150,
        .controls =
            {
                {.name = "?DATE:PROMPT", .kind = ControlKind::Prompt, .text = "Date:", .x = 8, .y = 8},
                {.name = "?DATE",
                 .kind = ControlKind::Entry,
                 .text = "s10",
                 .x = 60,
                 .y = 8,
                 .w = 48,
                 .h = 10,
                 .attributes = rt::AttrSkip},
                {.name = "?METHOD", .kind = ControlKind::Option, .text = "Method:", .x = 8, .y = 22, .w = 120, .h = 56},
                radio("?METHOD:RADIO1", 1),
                radio("?METHOD:RADIO2", 2),
                radio("?METHOD:RADIO3", 3),
                radio("?METHOD:RADIO4", 4),
                {.name = "?QUANTITY:PROMPT", .kind = ControlKind::Prompt, .text = "&Quantity:", .x = 136, .y = 26},
                // No minus sign: a quantity counts what is there, so a negative one is refused as typed.
                {.name = "?QUANTITY", .kind = ControlKind::Entry, .text = "n14", .x = 184, .y = 26, .w = 60, .h = 10},
                {.name = "?FEE:PROMPT", .kind = ControlKind::Prompt, .text = "Fee:", .x = 136, .y = 42},
                {.name = "?FEE",
                 .kind = ControlKind::Entry,
                 .text = "n-10.2",
                 .x = 184,
                 .y = 42,
                 .w = 60,
                 .h = 10,
                 .attributes = rt::AttrSkip},
                {.name = "?NOTE:PROMPT", .kind = ControlKind::Prompt, .text = "&Note:", .x = 8, .y = 86},
                // A note takes any length: the database sets none, and another program may write more.
                {.name = "?NOTE", .kind = ControlKind::Entry, .text = "s", .x = 60, .y = 86, .w = 196, .h = 10},
                {.name = "?OK",
                 .kind = ControlKind::Button,
                 .text = "&OK",
                 .x = 128,
                 .y = 128,
                 .w = 40,
                 .h = 14,
                 .isDefault = true},
                button("?SAVE", "&Save", 172, 40),
                {.name = "?CANCEL",
                 .kind = ControlKind::Button,
                 .text = "Cancel",
                 .x = 216,
                 .y = 128,
                 .w = 40,
                 .h = 14,
                 .standardAction = rt::StdActionClose},
                button("?PREVIOUS", "&Previous", 8, 52),
                button("?NEXT", "Ne&xt", 64, 40),
                {.number = Ditto,
                 .name = "?DITTO",
                 .kind = ControlKind::Button,
                 .text = "&Ditto",
                 .x = 60,
                 .y = 102,
                 .w = 36,
                 .h = 12,
                 .attributes = rt::AttrNoFocus},
            },
    };
    return definition;
}

}  // namespace ledger
