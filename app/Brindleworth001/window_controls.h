// The control numbers of the module's windows: each control's place in its window definition
// (window_definitions.cpp), in the same order, so a control added there is added here too.
#pragma once

#include <cstdint>

namespace app001 {

// "P1$WINDOW", the window of Main.
namespace main_controls {
enum : int32_t {
    Prompt1 = 1,   // ?PROMPT1
    Method,        // ?METHOD, the option group
    MethodRadio1,  // ?METHOD:RADIO1
    MethodRadio2,  // ?METHOD:RADIO2
    MethodRadio3,  // ?METHOD:RADIO3
    MethodRadio4,  // ?METHOD:RADIO4
    Ok,            // ?OK
    Cancel,        // ?CANCEL
};
// The radio of method 1 to 4.
constexpr int32_t MethodRadio(int32_t method) { return MethodRadio1 - 1 + method; }
}  // namespace main_controls

// "P6$WINDOW", the window of DataWindow.
namespace data_controls {
enum : int32_t {
    Prompt1 = 1,           // ?PROMPT1
    Prompt2,               // ?PROMPT2
    Prompt3,               // ?PROMPT3
    Sheet1,                // ?SHEET1
    Tab1,                  // ?TAB1
    SqftPrompt,            // ?SQFT:PROMPT
    Sqft,                  // ?SQFT
    Tab2,                  // ?TAB2
    NbrOutletsPrompt,      // ?NBROUTLETS:PROMPT
    NbrOutlets,            // ?NBROUTLETS
    Tab3,                  // ?TAB3
    SupvNoseLengthPrompt,  // ?SUPVNOSELENGTH:PROMPT
    SupvNoseLength,        // ?SUPVNOSELENGTH
    Tab4,                  // ?TAB4
    NbrWallsPrompt,        // ?NBRWALLS:PROMPT
    NbrWalls,              // ?NBRWALLS
    Prompt4,               // ?PROMPT4
    FeePrompt,             // ?FEE:PROMPT
    Fee,                   // ?FEE
    Button1,               // ?BUTTON1, Done
    Prompt5,               // ?PROMPT5
    Line1,                 // ?LINE1
};
// The entry of the quantity of method 1 to 4, on tab 1 to 4; 0 for any other method.
constexpr int32_t QuantityEntry(int32_t method) {
    constexpr int32_t entries[] = {Sqft, NbrOutlets, SupvNoseLength, NbrWalls};
    return method >= 1 && method <= 4 ? entries[method - 1] : 0;
}
}  // namespace data_controls

}  // namespace app001
