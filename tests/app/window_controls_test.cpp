// The named control numbers against the window definitions they name, and the window shortcuts
// against their accelerators.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "app/Brindleworth001/window_controls.h"
#include "app/Brindleworth001/window_definitions.h"
#include "framework/errors/message_dialog_window.h"
#include "runtime/messagebox.h"
#include "runtime/screen.h"
#include "runtime/terminal/labels.h"
#include "runtime/window.h"

namespace {

namespace mc = app001::main_controls;
namespace dc = app001::data_controls;

// Holds a reference, so the definition must outlive the row. The names carry the leading question
// mark, as the definitions spell them.
struct Named {
    const rt::WindowDef& definition;
    std::vector<std::pair<std::string, int>> controls;  // ?NAME, its constant; every control
};

// Builds the message dialog's list in code because its buttons are numbered against their names.
std::vector<std::pair<std::string, int>> DialogControls() {
    std::vector<std::pair<std::string, int>> controls = {{"?IMAGE", fw::DialogImage},
                                                         {"?MESSAGE", fw::DialogMessage},
                                                         {"?LIST", fw::DialogList}};
    for (int k = 1; k <= fw::DialogButtons; ++k) {
        // Names fall as numbers rise: with eight buttons, k = 1 pairs ?BUTTON8 with the base plus
        // 1, and k = 8 pairs ?BUTTON1 with the base plus 8.
        controls.push_back({"?BUTTON" + std::to_string(fw::DialogButtons + 1 - k), fw::DialogButtonBase + k});
    }
    return controls;
}

}  // namespace

// Each constant is the number the runtime gives the control of its name when it prepares the window.
TEST(WindowControls, EachConstantIsTheNumberOfTheControlItNames) {
    const Named windows[] = {
        {app001::MainWindowDefinition(),
         {{"?PROMPT1", mc::Prompt1},
          {"?METHOD", mc::Method},
          {"?METHOD:RADIO1", mc::MethodRadio1},
          {"?METHOD:RADIO2", mc::MethodRadio2},
          {"?METHOD:RADIO3", mc::MethodRadio3},
          {"?METHOD:RADIO4", mc::MethodRadio4},
          {"?OK", mc::Ok},
          {"?CANCEL", mc::Cancel}}},
        {app001::DataWindowDefinition(),
         {{"?PROMPT1", dc::Prompt1},
          {"?PROMPT2", dc::Prompt2},
          {"?PROMPT3", dc::Prompt3},
          {"?SHEET1", dc::Sheet1},
          {"?TAB1", dc::Tab1},
          {"?SQFT:PROMPT", dc::SqftPrompt},
          {"?SQFT", dc::Sqft},
          {"?TAB2", dc::Tab2},
          {"?NBROUTLETS:PROMPT", dc::NbrOutletsPrompt},
          {"?NBROUTLETS", dc::NbrOutlets},
          {"?TAB3", dc::Tab3},
          {"?SUPVNOSELENGTH:PROMPT", dc::SupvNoseLengthPrompt},
          {"?SUPVNOSELENGTH", dc::SupvNoseLength},
          {"?TAB4", dc::Tab4},
          {"?NBRWALLS:PROMPT", dc::NbrWallsPrompt},
          {"?NBRWALLS", dc::NbrWalls},
          {"?PROMPT4", dc::Prompt4},
          {"?FEE:PROMPT", dc::FeePrompt},
          {"?FEE", dc::Fee},
          {"?BUTTON1", dc::Button1},
          {"?PROMPT5", dc::Prompt5},
          {"?LINE1", dc::Line1}}},
        {fw::MessageDialogDefinition(), DialogControls()},
    };
    for (const Named& named : windows) {
        SCOPED_TRACE(named.definition.label);
        // Registered before pwopen, which is given only the module and label to find the
        // definition by.
        rt::RegisterWindowDefinition(named.definition);
        const rt::OwnedWindow window(rt::pwopen(named.definition.module, named.definition.label, {}));
        // Ends the test at once, as the checks below read through the pointer.
        ASSERT_NE(window, nullptr);
        // The loop below only goes from constants to controls. Equal counts cover the other
        // direction, a control added to the window without a constant.
        EXPECT_EQ(named.controls.size(), window->controls.size()) << "a constant for every control";
        for (const auto& [name, number] : named.controls) {
            // Stays 0 when no control has the name, so a misspelt or removed control fails against
            // its nonzero constant. Were a name used twice, the last control would count.
            int found = 0;
            for (const rt::Control& control : window->controls) {
                if (control.def->name == name) found = control.number;
            }
            EXPECT_EQ(found, number) << name;
        }
    }
}

// The window shortcuts (Ctrl+W, Ctrl+Q) take no letter that an accelerator of a window uses: not
// one of the definitions' labels, nor of the runtime's message box buttons.
TEST(WindowShortcuts, TakeNoLetterOfAnAccelerator) {
    // Gathers every text that may carry an accelerator: captions, control texts and message box
    // buttons.
    std::vector<std::string> labels;
    for (const rt::WindowDef* definition :
         {&app001::MainWindowDefinition(), &app001::DataWindowDefinition(), &fw::MessageDialogDefinition()}) {
        labels.push_back(definition->caption);
        for (const rt::ControlDef& control : definition->controls) labels.push_back(control.text);
    }
    // The button codes are single bits, so this asks for the labels of 1, 2, 4 and so on up to
    // 128.
    for (int bit = 0; bit < 8; ++bit) labels.push_back(rt::ButtonLabel(1 << bit));
    int accelerators = 0;
    for (const std::string& label : labels) {
        const char letter = rt::terminal::ParseLabel(label).letter;
        // A label without an accelerator gives 0 and is not counted.
        if (letter == 0) continue;
        ++accelerators;
        for (char shortcut : {rt::input::CloseWindowShortcut, rt::input::CloseAllShortcut}) {
            // Only the shortcut is lowered, so the comparison relies on ParseLabel giving its
            // letter in lower case. The cast keeps a negative char away from tolower, which is
            // undefined for it.
            EXPECT_NE(letter, std::tolower(static_cast<unsigned char>(shortcut))) << '"' << label << '"';
        }
    }
    // Without this floor, a ParseLabel that found no letter at all would skip every comparison and
    // the test would still pass.
    EXPECT_GE(accelerators, 10) << "the labels were read";  // Ok, Cancel, Done and the box buttons
}
