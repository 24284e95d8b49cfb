/*
 * Lays out the calculator's two windows as constant tables: one to choose a method, one to enter
 * its quantity and read the fee. Each function builds its table once and hands out a reference,
 * which app/modules.cpp lists beside the window's fields and RunProcedure prepares a window from.
 * The list order is a contract: a control's place, counted from 1, is its number in
 * window_controls.h, and both the controllers and the parent links here address controls by those
 * numbers.
 */
#include "app/Brindleworth001/window_definitions.h"

#include "app/Brindleworth001/procedures.h"
#include "app/Brindleworth001/window_controls.h"

namespace app001 {

using rt::ControlKind;
using rt::Default;
using rt::NoColour;

// Eight controls, numbered 1 to 8. ?METHOD stands second, so Method is 2 and the radios at places
// 3 to 6 name it as their parent. The radios have to stay in a row in method order, since
// MethodRadio counts on from the first: method 3 gives 3 - 1 + 3 = 5, which is MethodRadio3.
// Cancel closes the window through its standard action; Ok has none and is handled in
// MainWindowController::OnAccepted, which opens nothing while METHOD is 0.
const rt::WindowDef& MainWindowDefinition() {
    using namespace main_controls;
    // Built on the first call, so the Windows table in app/modules.cpp can take its address during
    // static initialisation, whichever source file's objects are constructed first.
    static const rt::WindowDef definition{
        .module = Module,
        .label = "P1$WINDOW",
        .caption = "Caption",
        .w = 260,
        .h = 148,
        .controls =
            {
                {.name = "?PROMPT1",
                 .kind = ControlKind::Prompt,
                 .text = "The next window contains a sheet with four tabs.\r\n\r\n"
                         "Normally, you would pick up \"Method\" from a config file.",
                 .x = 19,
                 .y = 11,
                 .w = 190,
                 .h = 39},
                {.name = "?METHOD", .kind = ControlKind::Option, .text = "Method:", .x = 80, .y = 53, .h = 58},
                {.name = "?METHOD:RADIO1", .kind = ControlKind::Radio, .text = "1", .x = 90, .y = 64, .parent = Method},
                {.name = "?METHOD:RADIO2", .kind = ControlKind::Radio, .text = "2", .x = 90, .y = 74, .parent = Method},
                {.name = "?METHOD:RADIO3", .kind = ControlKind::Radio, .text = "3", .x = 90, .y = 85, .parent = Method},
                {.name = "?METHOD:RADIO4", .kind = ControlKind::Radio, .text = "4", .x = 90, .y = 96, .parent = Method},
                {.name = "?OK",
                 .kind = ControlKind::Button,
                 .text = "&Ok",
                 .x = 76,
                 .y = 120,
                 .w = 36,
                 .isDefault = true},  // Enter after choosing a method opens its window
                {.name = "?CANCEL",
                 .kind = ControlKind::Button,
                 .text = "&Cancel",
                 .x = 132,
                 .y = 120,
                 .standardAction = rt::StdActionClose},
            },
    };
    // The object is static and lasts until the program exits, so a caller may keep its address.
    return definition;
}

// Twenty-two controls. The tabs stand in method order because Setup selects the sheet's tab by
// METHOD: method 3 selects Tab3, and QuantityEntry(3) gives SupvNoseLength, control 13. The five
// Entry controls follow the order of DataFields, the four quantities and then the fee, so moving
// one means moving its field and its number too. ?FEE has no tab as parent, so it belongs to no
// single method; its value is computed in DataWindowController::HandleEvent.
const rt::WindowDef& DataWindowDefinition() {
    using namespace data_controls;
    // ?LINE1 has a negative width: from x 184, y 28 it runs to 184 - 52 = 132 and 28 + 29 = 57,
    // down to the left and onto the sheet, which spans x 20 to 168 and y 50 to 87.
    static const rt::WindowDef definition{
        .module = Module,
        .label = "P6$WINDOW",
        .caption = "Data Entry Window",
        .w = 260,
        .h = 145,
        .controls =
            {
                {.name = "?PROMPT1", .kind = ControlKind::Prompt, .text = "Prompt1", .x = 12, .y = 9},
                {.name = "?PROMPT2", .kind = ControlKind::Prompt, .text = "Prompt2", .x = 12, .y = 22},
                {.name = "?PROMPT3", .kind = ControlKind::Prompt, .text = "Prompt3", .x = 12, .y = 36},
                {.name = "?SHEET1", .kind = ControlKind::Sheet, .x = 20, .y = 50, .w = 148, .h = 37},
                {.name = "?TAB1", .kind = ControlKind::Tab, .text = "Tab1", .parent = Sheet1},
                {.name = "?SQFT:PROMPT",
                 .kind = ControlKind::Prompt,
                 .text = "Sq Ft:",
                 .x = 37,
                 .y = 69,
                 .parent = Tab1},
                {.name = "?SQFT",
                 .kind = ControlKind::Entry,
                 .text = "n-14",
                 .x = 87,
                 .y = 70,
                 .w = 60,
                 .h = 10,
                 .parent = Tab1},
                {.name = "?TAB2", .kind = ControlKind::Tab, .text = "Tab2", .parent = Sheet1},
                {.name = "?NBROUTLETS:PROMPT",
                 .kind = ControlKind::Prompt,
                 .text = "Nbr Outlets:",
                 .x = 48,
                 .y = 72,
                 .parent = Tab2},
                {.name = "?NBROUTLETS",
                 .kind = ControlKind::Entry,
                 .text = "n-14",
                 .x = 98,
                 .y = 71,
                 .w = 60,
                 .h = 10,
                 .parent = Tab2},
                {.name = "?TAB3", .kind = ControlKind::Tab, .text = "Tab3", .parent = Sheet1},
                {.name = "?SUPVNOSELENGTH:PROMPT",
                 .kind = ControlKind::Prompt,
                 .text = "Supv Nose Length:",
                 .x = 35,
                 .y = 71,
                 .parent = Tab3},
                {.name = "?SUPVNOSELENGTH",
                 .kind = ControlKind::Entry,
                 .text = "n-14",
                 .x = 96,
                 .y = 70,
                 .w = 60,
                 .h = 10,
                 .parent = Tab3},
                {.name = "?TAB4", .kind = ControlKind::Tab, .text = "Tab4", .parent = Sheet1},
                {.name = "?NBRWALLS:PROMPT",
                 .kind = ControlKind::Prompt,
                 .text = "Nbr Walls:",
                 .x = 37,
                 .y = 70,
                 .parent = Tab4},
                {.name = "?NBRWALLS",
                 .kind = ControlKind::Entry,
                 .text = "n-14",
                 .x = 87,
                 .y = 69,
                 .w = 60,
                 .h = 10,
                 .parent = Tab4},
                {.name = "?PROMPT4", .kind = ControlKind::Prompt, .text = "Prompt4", .x = 12, .y = 96},
                {.name = "?FEE:PROMPT", .kind = ControlKind::Prompt, .text = "Fee:", .x = 170, .y = 69},
                {.name = "?FEE",
                 .kind = ControlKind::Entry,
                 .text = "n-10.2",
                 .x = 190,
                 .y = 70,
                 .w = 60,
                 .h = 10,
                 .attributes = rt::AttrSkip},
                {.name = "?BUTTON1",
                 .kind = ControlKind::Button,
                 .text = "D&one",
                 .x = 111,
                 .y = 110,
                 .standardAction = rt::StdActionClose},
                {.name = "?PROMPT5",
                 .kind = ControlKind::Prompt,
                 .text = "See? You can put my Sheet right in the middle of other stuff.",
                 .x = 118,
                 .y = 9,
                 .w = 132,
                 .h = 23,
                 .colours = {0x00FFFFFFu, NoColour, NoColour}},
                {.name = "?LINE1",
                 .kind = ControlKind::Line,
                 .x = 184,
                 .y = 28,
                 .w = -52,
                 .h = 29,
                 .colours = {0x00000000u, NoColour, NoColour}},
            },
    };
    // The start-up table and RunProcedure get this same object, so the layout registered is the
    // one the window is prepared from.
    return definition;
}

}  // namespace app001
