// One table of presentation cases that every screen must answer alike: each case names a rule, a
// window and the state the program puts it in, and what the user must meet there (what is shown,
// where Tab and Shift+Tab take the focus, what Enter presses, which entries take no typing, where
// the runtime places the window, which row of a list is selected). A screen answers through a
// Probe that plays the user on it.
#pragma once

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "runtime/presentation.h"
#include "runtime/window.h"

namespace presentation {

using rt::ControlKind;

// How a screen is played and read back. Every answer is what the user meets on that screen.
class Probe {
public:
    virtual ~Probe() = default;
    virtual void Show() = 0;                                  // the open windows appear, as when input is awaited
    virtual bool Shown(rt::Window& window, int control) = 0;  // the user sees it
    virtual void Tab(rt::Window& window, int step) = 0;       // presses Tab (1) or Shift+Tab (-1)
    virtual int Focus(rt::Window& window) = 0;                // the control that has the focus
    virtual void Enter(rt::Window& window) = 0;               // presses Enter
    virtual void Type(rt::Window& window, const std::string& text) = 0;  // types where the focus is
    virtual bool LooksReadOnly(rt::Window& window, int entry) = 0;       // drawn unlike an entry to type into
    virtual int PositionSlack() const { return 0; }  // units a screen that places by pixels may be off
    // A list's rows as the user meets them: a click on one (it is in view), a key pressed where the
    // focus is, and the row drawn as selected (0 for none, -1 for more than one).
    virtual void ClickRow(rt::Window& window, int list, int row) = 0;
    virtual void ListKey(rt::Window& window, rt::present::ListKey key) = 0;
    virtual int SelectedRow(rt::Window& window, int list) = 0;
    // Presses the accelerator of `letter` (Alt with it).
    virtual void Accelerator(rt::Window& window, char letter) = 0;
    // The reason a refused entry's text was refused, as the screen shows it near the entry.
    struct Note {
        bool shown = false;    // the reason is on the screen
        bool below = false;    // below the entry
        bool inside = false;   // whole within the window
        bool atEntry = false;  // starting at the entry's left edge
    };
    virtual Note RefusalNote(rt::Window& window, int entry) = 0;
    // The open windows as the user meets them: where one stands (its top left) and how large it
    // is shown, in definition units; the screen it is centred on; whether it is on the screen; the
    // window that takes input (null for none, or for more than one); the window it is modal over
    // (null for none); whether its frame offers maximizing, -1 where a screen has no such control.
    virtual rt::present::Area Frame(rt::Window& window) = 0;
    virtual rt::present::Area ScreenArea(rt::Window& window) = 0;
    virtual bool Appeared(rt::Window& window) = 0;
    virtual rt::Window* Active(const std::vector<rt::Window*>& open) = 0;
    virtual rt::Window* Below(rt::Window& window, const std::vector<rt::Window*>& open) = 0;
    virtual bool ShowsModality() const { return true; }  // false: a screen that shows no window as modal over another
    virtual int OffersMaximize(rt::Window& window) = 0;
    // The user drags the window's edge to make it `w` by `h` units; false where a screen has no way to.
    virtual bool DragSize(rt::Window& window, int w, int h) = 0;
};

// What is done to a list, in order, and the row selected after it (-1: not asked).
struct ListMove {
    enum class By { Click, Key, Program } by;
    int row = 0;  // the row clicked or set
    rt::present::ListKey key{};
    int selected = -1;
};
inline ListMove Click(int row, int selected) { return {ListMove::By::Click, row, {}, selected}; }
inline ListMove Press(rt::present::ListKey key, int selected) { return {ListMove::By::Key, 0, key, selected}; }
inline ListMove SetRow(int row, int selected) { return {ListMove::By::Program, row, {}, selected}; }

struct Case {
    std::string rule;
    rt::WindowDef window;                                         // module and label are filled in by the table
    std::function<void(rt::Window&)> state = [](rt::Window&) {};  // the program's set-up of the open window
    rt::WindowDef below{};                                        // opened first when it has controls or a size
    int from = 0;                                       // the focus the program sets before Tab, Shift+Tab and Enter
    std::vector<int> shown{}, hidden{};                 // prompts, by what they say
    int afterTab = 0, afterBackTab = 0;                 // 0: not asked
    int enterPresses = -1;                              // the button Enter presses, 0 for none; -1: not asked
    std::string typed{};                                // typed at `from` before Tab and before Enter, pressed twice
    std::vector<int> readOnly{}, editable{};            // entries typing does not reach, and ones it does
    std::vector<int> looksReadOnly{}, looksEditable{};  // entries drawn as read-only, and as ones to type into
    bool placed = false;                                // the runtime's position is asked
    int x = 0, y = 0;
    int list = 0;  // a list control, given a query callback that answers this many rows
    long long listRows = 0;
    std::vector<ListMove> moves{};
    int moveEvents = -1;          // how many events 2 (the user moved the selection) the moves give; -1: not asked
    bool enterActivates = false;  // Enter gives event 1 for the list
    char accelerator = 0;         // pressed with the focus at `from`, after the rest
    int afterAccelerator = 0;     // the focus then
    int acceleratorPresses = -1;  // the button it presses, 0 for none; -1: not asked
    // The entry whose refused text's reason is looked at after Enter, and where it must be: at the
    // entry's left edge, or moved left to stay within the window.
    int noteFor = 0;
    bool noteAtEntry = true;
};

// The query callback of a case's list: `rows` rows of two columns, each cell naming its place.
inline std::string ListCell(void* rows, int32_t row, int16_t column) {
    if (row == -1) return std::to_string(*static_cast<long long*>(rows));
    if (row == -2) return "2";
    if (row < 1) return "";
    return "r" + std::to_string(row) + "c" + std::to_string(column);
}

inline rt::ControlDef Entry(int x, int y, uint32_t attributes = 0, int parent = 0) {
    return {.name = "?E" + std::to_string(x) + "_" + std::to_string(y),
            .kind = ControlKind::Entry,
            .text = "n-6",
            .x = x,
            .y = y,
            .w = 40,
            .h = 10,
            .attributes = attributes,
            .parent = parent};
}
inline rt::ControlDef Button(const std::string& text, int x, int y, uint32_t attributes = 0, bool isDefault = false) {
    return {.name = "?" + text,
            .kind = ControlKind::Button,
            .text = text,
            .x = x,
            .y = y,
            .w = 40,
            .attributes = attributes,
            .isDefault = isDefault};
}
inline rt::ControlDef Prompt(const std::string& text, int x, int y, int parent = 0) {
    return {.name = "?P" + text, .kind = ControlKind::Prompt, .text = text, .x = x, .y = y, .parent = parent};
}
// A prompt that labels an entry: named after it.
inline rt::ControlDef PromptFor(const rt::ControlDef& entry, const std::string& text, int x, int y) {
    rt::ControlDef p = Prompt(text, x, y);
    p.name = entry.name + ":PROMPT";
    return p;
}
inline rt::ControlDef Radio(const std::string& text, int x, int y, int group) {
    return {.name = "?R" + text, .kind = ControlKind::Radio, .text = text, .x = x, .y = y, .parent = group};
}
inline rt::ControlDef List(int y, int h) {
    return {.name = "?L", .kind = ControlKind::List, .text = "Rows", .x = 10, .y = y, .w = 200, .h = h};
}
inline rt::WindowDef Window(std::vector<rt::ControlDef> controls, int x = 10, int y = 10) {
    return {.caption = "Case", .x = x, .y = y, .w = 240, .h = 140, .controls = std::move(controls)};
}

inline std::vector<Case>& Cases() {
    static std::vector<Case> cases = [] {
        std::vector<Case> c;
        c.push_back({.rule = "Tab passes over a button marked AttrNoFocus",
                     .window = Window({Entry(10, 10), Button("Ditto", 60, 10, rt::AttrNoFocus), Entry(10, 30),
                                       Button("Ok", 60, 50)}),
                     .from = 1,
                     .afterTab = 3,
                     .afterBackTab = 4});
        c.push_back({.rule = "Tab after a value shown otherwise once read moves on in one press",
                     .window = Window({Entry(10, 10), Entry(10, 30), Button("Ok", 60, 50)}),
                     .from = 1,
                     .afterTab = 2,
                     .afterBackTab = 3,
                     .typed = "1000"});  // shown as "1,000"
        c.push_back({.rule = "Tab passes over an entry marked AttrSkip, which still takes typing",
                     .window = Window({Entry(10, 10), Entry(10, 30, rt::AttrSkip), Button("Ok", 60, 50)}),
                     .from = 1,
                     .afterTab = 3,
                     .afterBackTab = 3,
                     .editable = {1, 2},
                     .looksReadOnly = {2},
                     .looksEditable = {1}});
        c.push_back({.rule = "An option group is one stop, reached at its chosen radio",
                     .window = Window({Entry(10, 10),
                                       {.name = "?G", .kind = ControlKind::Option, .text = "Group", .x = 10, .y = 30},
                                       Radio("One", 20, 40, 2),
                                       Radio("Two", 20, 50, 2),
                                       Radio("Three", 20, 60, 2),
                                       Button("Ok", 120, 100)}),
                     .state =
                         [](rt::Window& w) {
                             w.Find(2)->value.SetText("2");
                             rt::DISPLAY(2);
                         },
                     .from = 1,
                     .afterTab = 4,
                     .afterBackTab = 6});
        c.push_back({.rule = "Tab from an entry reaches an option group at its first radio when none is chosen",
                     .window = Window({Entry(10, 10),
                                       {.name = "?G", .kind = ControlKind::Option, .text = "Group", .x = 10, .y = 30},
                                       Radio("One", 20, 40, 2),
                                       Radio("Two", 20, 50, 2),
                                       Button("Ok", 120, 100)}),
                     .from = 1,
                     .afterTab = 3,
                     .afterBackTab = 5});
        // 1 entry, 2 group (3, 4, 5 radios), 6 button
        auto group = Window({Entry(10, 10),
                             {.name = "?G", .kind = ControlKind::Option, .text = "Group", .x = 10, .y = 30},
                             Radio("One", 20, 40, 2),
                             Radio("Two", 20, 50, 2),
                             Radio("Three", 20, 60, 2),
                             Button("Ok", 120, 100)});
        c.push_back({.rule = "An option group whose chosen radio is disabled is reached at a radio that can take it",
                     .window = group,
                     .state =
                         [](rt::Window& w) {
                             w.Find(2)->value.SetText("2");
                             rt::DISPLAY(2);
                             rt::DISABLE(4);
                         },
                     .from = 1,
                     .afterTab = 3,
                     .afterBackTab = 6});
        c.push_back({.rule = "Tab passes over an option group none of whose radios can take the focus",
                     .window = group,
                     .state =
                         [](rt::Window& w) {
                             w.Find(2)->value.SetText("1");
                             rt::DISPLAY(2);
                             for (int radio : {3, 4, 5}) rt::DISABLE(radio);
                         },
                     .from = 1,
                     .afterTab = 6,
                     .afterBackTab = 6});
        // 1 entry, 2 its prompt, 3 entry, 4 button, 5 the default button
        auto labelled = [] {
            const rt::ControlDef size = Entry(60, 30);
            return Window({Entry(60, 10), PromptFor(size, "&Size", 10, 30), size, Button("&Clear", 10, 60),
                           Button("Go", 60, 60, 0, true)});
        };
        c.push_back({.rule = "A prompt's accelerator focuses the entry it is named after",
                     .window = labelled(),
                     .from = 1,
                     .accelerator = 's',
                     .afterAccelerator = 3,
                     .acceleratorPresses = 0});
        c.push_back({.rule = "A button's accelerator presses it",
                     .window = labelled(),
                     .from = 1,
                     .accelerator = 'c',
                     .acceleratorPresses = 4});
        c.push_back({.rule = "A prompt's accelerator does nothing while its entry is disabled",
                     .window = labelled(),
                     .state = [](rt::Window&) { rt::DISABLE(3); },
                     .from = 1,
                     .accelerator = 's',
                     .afterAccelerator = 1,
                     .acceleratorPresses = 0});
        c.push_back({.rule = "A hidden button's accelerator presses nothing",
                     .window = labelled(),
                     .state = [](rt::Window&) { rt::HIDE(4); },
                     .from = 1,
                     .accelerator = 'c',
                     .afterAccelerator = 1,
                     .acceleratorPresses = 0});
        c.push_back({.rule = "The reason a text is refused is shown below the entry, from its left edge",
                     .window = Window({Entry(10, 10), Button("Go", 60, 50, 0, true)}),
                     .from = 1,
                     .enterPresses = 0,
                     .typed = "25x",
                     .noteFor = 1});
        rt::ControlDef open = Entry(10, 10);
        open.h = rt::Default;
        c.push_back({.rule = "The reason for an entry whose height is left open is shown below the entry",
                     .window = Window({open, Button("Go", 60, 50, 0, true)}),
                     .from = 1,
                     .enterPresses = 0,
                     .typed = "25x",
                     .noteFor = 1});
        c.push_back({.rule = "The reason has the window's width as shown, not a smaller one the program set",
                     .window = Window({Entry(10, 10), Button("Go", 60, 50, 0, true), Prompt("Edge", 120, 80)}),
                     .state = [](rt::Window& w) { rt::SetPropS(&w, rt::PropWidth, "60"); },
                     .from = 1,
                     .enterPresses = 0,
                     .typed = "25x",
                     .noteFor = 1});
        c.push_back({.rule = "The reason for an entry at the right edge moves left to stay within the window",
                     .window = Window({Entry(196, 10), Button("Go", 60, 50, 0, true)}),
                     .from = 1,
                     .enterPresses = 0,
                     .typed = "25x",
                     .noteFor = 1,
                     .noteAtEntry = false});
        // 1 sheet: 2 tab (3 prompt, 4 entry), 5 tab (6 inner sheet: 7 tab (8 prompt), 9 tab (10 prompt)), 11 button
        auto nested = Window(
            {{.name = "?S", .kind = ControlKind::Sheet, .x = 4, .y = 4, .w = 200, .h = 100},
             {.name = "?T1", .kind = ControlKind::Tab, .text = "Outer1", .parent = 1},
             Prompt("OuterOne", 10, 20, 2),
             Entry(80, 20, 0, 2),
             {.name = "?T2", .kind = ControlKind::Tab, .text = "Outer2", .parent = 1},
             {.name = "?S2", .kind = ControlKind::Sheet, .x = 10, .y = 20, .w = 180, .h = 70, .parent = 5},
             {.name = "?T21", .kind = ControlKind::Tab, .text = "Inner1", .parent = 6},
             Prompt("InnerOne", 20, 40, 7),
             {.name = "?T22", .kind = ControlKind::Tab, .text = "Inner2", .parent = 6},
             Prompt("InnerTwo", 20, 40, 9),
             Button("Ok", 190, 120)});
        c.push_back({.rule = "What lies on a tab that is not selected is not shown, however deep it lies",
                     .window = nested,
                     .from = 4,
                     .shown = {3},
                     .hidden = {8, 10},
                     .afterTab = 11,
                     .afterBackTab = 1});
        c.push_back({.rule = "The inner sheet's selected tab is shown once the outer tab holding it is selected",
                     .window = nested,
                     .state = [](rt::Window&) { rt::SELECT(1, 2); },
                     .shown = {8},
                     .hidden = {3, 10}});
        c.push_back({.rule = "Tab does not reach a hidden or disabled entry, and a disabled one takes no typing",
                     .window = Window({Entry(10, 10), Entry(10, 30), Entry(10, 50), Button("Ok", 60, 70)}),
                     .state =
                         [](rt::Window&) {
                             rt::HIDE(2);
                             rt::DISABLE(3);
                         },
                     .from = 1,
                     .afterTab = 4,
                     .afterBackTab = 4,
                     .readOnly = {3},
                     .editable = {1},
                     .looksReadOnly = {3},
                     .looksEditable = {1}});
        c.push_back({.rule = "Enter in an entry presses the default button",
                     .window = Window({Entry(10, 10), Button("Other", 60, 30), Button("Go", 60, 50, 0, true)}),
                     .from = 1,
                     .enterPresses = 3});
        c.push_back({.rule = "Enter in an entry whose text is refused presses nothing, again too, and the focus stays",
                     .window = Window({Entry(10, 10), Button("Other", 60, 30), Button("Go", 60, 50, 0, true)}),
                     .from = 1,
                     .enterPresses = 0,
                     .typed = "25x"});
        c.push_back({.rule = "Enter in an entry whose text is taken presses the default button",
                     .window = Window({Entry(10, 10), Button("Other", 60, 30), Button("Go", 60, 50, 0, true)}),
                     .from = 1,
                     .enterPresses = 3,
                     .typed = "25"});
        c.push_back({.rule = "Enter on a button presses that button",
                     .window = Window({Entry(10, 10), Button("Other", 60, 30), Button("Go", 60, 50, 0, true)}),
                     .from = 2,
                     .enterPresses = 2});
        c.push_back({.rule = "Enter presses no default button that is disabled",
                     .window = Window({Entry(10, 10), Button("Go", 60, 50, 0, true)}),
                     .state = [](rt::Window&) { rt::DISABLE(2); },
                     .from = 1,
                     .enterPresses = 0});
        c.push_back({.rule = "A default button the program names is the one Enter presses",
                     .window = Window({Entry(10, 10), Button("Other", 60, 30), Button("Go", 60, 50, 0, true)}),
                     .state =
                         [](rt::Window&) {
                             rt::SetPropS(nullptr, rt::PropDefault, "", 3);
                             rt::SetPropS(nullptr, rt::PropDefault, "1", 2);
                         },
                     .from = 1,
                     .enterPresses = 2});
        c.push_back({.rule = "A window the definition leaves unplaced is centred over the window below",
                     .window = {.caption = "Over", .w = 100, .h = 50, .controls = {Button("Ok", 10, 10)}},
                     .below = Window({Button("Below", 10, 10)}, 40, 40),
                     .placed = true,
                     .x = 109,  // the middle of 240 units wide at 40, less half of 100
                     .y = 84});
        c.push_back({.rule = "A window larger than the one below it is kept on the screen",
                     .window = {.caption = "Over", .w = 300, .h = 200, .controls = {Button("Ok", 10, 10)}},
                     .below = {.caption = "Small", .x = 0, .y = 0, .w = 60, .h = 40, .controls = {Button("B", 4, 4)}},
                     .placed = true,
                     .x = 0,
                     .y = 0});
        using rt::present::ListKey;
        // 1 entry, 2 list, 3 default button
        auto withList = [](int h) { return Window({Entry(10, 10), List(24, h), Button("Go", 60, 120, 0, true)}); };
        c.push_back({.rule = "A row clicked is the selected row on the screen and to the program, told once",
                     .window = withList(60),
                     .list = 2,
                     .listRows = 40,
                     .moves = {Click(3, 3), Click(3, 3), Click(1, 1)},
                     .moveEvents = 2});
        c.push_back({.rule = "Up, Down, Home and End move the selection, kept within the rows",
                     .window = withList(60),
                     .list = 2,
                     .listRows = 40,
                     .moves = {Click(2, 2), Press(ListKey::Down, 3), Press(ListKey::End, 40), Press(ListKey::Down, 40),
                               Press(ListKey::Up, 39), Press(ListKey::Home, 1), Press(ListKey::Up, 1)},
                     .moveEvents = 5});
        c.push_back({.rule = "Page Down and Page Up stop at the last and the first row",
                     .window = withList(90),
                     .list = 2,
                     .listRows = 4,
                     .moves = {Click(2, 2), Press(ListKey::PageDown, 4), Press(ListKey::PageUp, 1)},
                     .moveEvents = 3});
        c.push_back({.rule = "The row the program selects is shown selected, and gives no event",
                     .window = withList(60),
                     .list = 2,
                     .listRows = 40,
                     .moves = {SetRow(0, 0), SetRow(4, 4), SetRow(99, 40), SetRow(2, 2), SetRow(0, 0)},
                     .moveEvents = 0});
        c.push_back({.rule = "Enter on a list activates its selected row and presses no button",
                     .window = withList(60),
                     .state = [](rt::Window&) { rt::SetPropS(nullptr, rt::PropListSelected, "5", 2); },
                     .from = 2,
                     .enterPresses = 0,
                     .list = 2,
                     .listRows = 40,
                     .enterActivates = true});
        c.push_back({.rule = "Tab and Shift+Tab leave a list in one press",
                     .window = withList(60),
                     .from = 2,
                     .afterTab = 3,
                     .afterBackTab = 1,
                     .list = 2,
                     .listRows = 40});
        c.push_back({.rule = "A list whose query answers a negative count shows no rows and selects none",
                     .window = withList(60),
                     .list = 2,
                     .listRows = -5,
                     .moves = {Click(1, 0), Press(ListKey::End, 0), Press(ListKey::Down, 0)},
                     .moveEvents = 0});
        c.push_back({.rule = "A list whose query answers more rows than a row number holds lists up to the largest",
                     .window = withList(60),
                     .list = 2,
                     .listRows = 3000000000LL,
                     .moves = {Click(1, 1), Press(ListKey::End, 2147483647), Press(ListKey::PageDown, 2147483647),
                               Press(ListKey::Up, 2147483646)},
                     .moveEvents = 3});
        for (std::size_t i = 0; i < c.size(); ++i) {
            c[i].window.module = c[i].below.module = "presentation";
            c[i].window.label = "W" + std::to_string(i);
            c[i].below.label = "B" + std::to_string(i);
        }
        return c;
    }();
    return cases;
}

// What a program does to its windows, one step at a time, and what the user meets after each:
// windows are named by their place in the case's list, from 1.
struct WindowStep {
    enum class Do { Open, Show, Close, ProgramSize, UserSize } what;
    int window = 0;
    int w = 0, h = 0;                      // the size the program sets or the user drags to
    int active = -1;                       // the window that takes input; 0: none; -1: not asked
    int below = -1;                        // the window `window` is modal over; 0: none; -1: not asked
    int centredOn = -1;                    // `window` is centred within: 0 the screen, else that window; -1: not asked
    std::vector<int> shown{}, notShown{};  // windows on the screen, and ones not yet
    int shownW = 0, shownH = 0;            // the size `window` is shown at; 0: not asked
    int offersMaximize = -1;               // its frame offers maximizing; -1: not asked
};
inline WindowStep Open(int window) { return {WindowStep::Do::Open, window}; }
inline WindowStep ShowAll() { return {WindowStep::Do::Show}; }
inline WindowStep Close(int window) { return {WindowStep::Do::Close, window}; }

struct WindowCase {
    std::string rule;
    std::vector<rt::WindowDef> windows;  // module and label are filled in by the table
    std::vector<WindowStep> steps;
};

inline std::vector<WindowCase>& WindowCases() {
    static std::vector<WindowCase> cases = [] {
        // A large window at the screen's corner, and a small one the runtime places.
        const rt::WindowDef large{
            .caption = "Large", .x = 0, .y = 0, .w = 300, .h = 160, .controls = {Button("L", 10, 10)}};
        const rt::WindowDef small{.caption = "Small", .w = 100, .h = 50, .controls = {Button("S", 10, 10)}};
        // Small enough that the title of the window below stays in view.
        const rt::WindowDef third{.caption = "Third", .w = 60, .h = 20, .controls = {Button("T", 4, 4)}};
        // Controls reaching to 190 by 94 units: the button is as high as the runtime makes it.
        auto sized = [](bool resizable) {
            const rt::ControlDef far = Button("Far", 150, 80);
            return rt::WindowDef{.caption = resizable ? "Sizable" : "Fixed",
                                 .x = 0,
                                 .y = 0,
                                 .w = 240,
                                 .h = 140,
                                 .resizable = resizable,
                                 .controls = {Entry(10, 10), far, Prompt("Note", 10, 60)}};
        };
        std::vector<WindowCase> c;
        WindowStep opened = Open(2);
        opened.active = 0;
        opened.notShown = {1, 2};
        WindowStep shown = ShowAll();
        shown.window = 2;
        shown.active = 2;
        shown.below = 1;
        shown.centredOn = 0;
        shown.shown = {1, 2};
        c.push_back({.rule = "A window opened straight over one not yet shown is centred on the screen, modal over it",
                     .windows = {large, small},
                     .steps = {Open(1), opened, shown}});
        auto expect = [](WindowStep step, int active, std::vector<int> shownWindows, std::vector<int> notShown = {}) {
            step.active = active;
            step.shown = std::move(shownWindows);
            step.notShown = std::move(notShown);
            return step;
        };
        WindowStep over = ShowAll();
        over.window = 2;
        over.below = 1;
        over.centredOn = 1;
        WindowStep third3 = ShowAll();
        third3.window = 3;
        third3.below = 2;
        third3.centredOn = 2;
        c.push_back({.rule = "The newest shown window takes input; closing it gives input back to the one below",
                     .windows = {large, small, third},
                     .steps = {Open(1), expect(ShowAll(), 1, {1}), expect(Open(2), 1, {1}, {2}),
                               expect(over, 2, {1, 2}), expect(Open(3), 2, {1, 2}, {3}), expect(third3, 3, {1, 2, 3}),
                               expect(Close(3), 2, {1, 2}), expect(Close(2), 1, {1}), expect(Close(1), 0, {})}});
        WindowStep fixed = ShowAll();
        fixed.window = 1;
        fixed.offersMaximize = 0;
        WindowStep sizable = fixed;
        sizable.offersMaximize = 1;
        c.push_back({.rule = "Only a window the user can resize offers maximizing",
                     .windows = {sized(false)},
                     .steps = {Open(1), fixed}});
        c.push_back({.rule = "A window the user can resize offers maximizing",
                     .windows = {sized(true)},
                     .steps = {Open(1), sizable}});
        auto size = [](WindowStep::Do how, int w, int h, int shownW, int shownH) {
            WindowStep step{how, 1, w, h};
            step.shownW = shownW;
            step.shownH = shownH;
            return step;
        };
        using D = WindowStep::Do;
        c.push_back({.rule = "A resizable window is never shown smaller than its controls need",
                     .windows = {sized(true)},
                     .steps = {Open(1), ShowAll(), size(D::UserSize, 60, 40, 190, 94),
                               size(D::UserSize, 220, 120, 220, 120), size(D::ProgramSize, 50, 30, 190, 94)}});
        c.push_back(
            {.rule = "A fixed window the program makes smaller than its controls need is shown at what they need",
             .windows = {sized(false)},
             .steps = {Open(1), ShowAll(), size(D::ProgramSize, 50, 30, 190, 94),
                       size(D::ProgramSize, 240, 140, 240, 140)}});
        for (std::size_t i = 0; i < c.size(); ++i) {
            for (std::size_t k = 0; k < c[i].windows.size(); ++k) {
                c[i].windows[k].module = "presentation";
                c[i].windows[k].label = "S" + std::to_string(i) + "_" + std::to_string(k + 1);
            }
        }
        return c;
    }();
    return cases;
}

// Runs the window cases; one line per answer that breaks its rule.
inline void RunWindowCases(Probe& probe, const std::string& screen, std::vector<std::string>& failures) {
    for (WindowCase& c : WindowCases()) {
        std::vector<rt::Window*> windows(c.windows.size(), nullptr);
        std::vector<rt::Window*> open;
        auto name = [&](const rt::Window* w) {
            for (std::size_t k = 0; k < windows.size(); ++k) {
                if (windows[k] && windows[k] == w) return static_cast<int>(k + 1);
            }
            return 0;
        };
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const WindowStep& s = c.steps[i];
            auto fail = [&](const std::string& what, int got, int want) {
                failures.push_back(screen + ": " + c.rule + ": step " + std::to_string(i + 1) + ": " + what + " is " +
                                   std::to_string(got) + ", not " + std::to_string(want));
            };
            rt::Window* at = s.window > 0 ? windows[static_cast<std::size_t>(s.window - 1)] : nullptr;
            switch (s.what) {
                case WindowStep::Do::Open: {
                    const rt::WindowDef& def = c.windows[static_cast<std::size_t>(s.window - 1)];
                    rt::RegisterWindowDefinition(def);
                    at = windows[static_cast<std::size_t>(s.window - 1)] = rt::pwopen(def.module, def.label, {});
                    rt::OPENwindow(at);
                    open.push_back(at);
                    break;
                }
                case WindowStep::Do::Show: probe.Show(); break;
                case WindowStep::Do::Close:
                    std::erase(open, at);
                    rt::freewindow(at);
                    windows[static_cast<std::size_t>(s.window - 1)] = at = nullptr;
                    probe.Show();
                    break;
                case WindowStep::Do::ProgramSize:
                    rt::SetPropS(at, rt::PropWidth, std::to_string(s.w));
                    rt::SetPropS(at, rt::PropHeight, std::to_string(s.h));
                    probe.Show();
                    break;
                case WindowStep::Do::UserSize:
                    if (!probe.DragSize(*at, s.w, s.h)) continue;  // nothing more to meet
                    break;
            }
            if (s.active >= 0) {
                if (int got = name(probe.Active(open)); got != s.active) fail("the window taking input", got, s.active);
            }
            for (int n : s.shown) {
                if (!probe.Appeared(*windows[static_cast<std::size_t>(n - 1)]))
                    fail("window " + std::to_string(n) + " shown", 0, 1);
            }
            for (int n : s.notShown) {
                if (probe.Appeared(*windows[static_cast<std::size_t>(n - 1)]))
                    fail("window " + std::to_string(n) + " shown", 1, 0);
            }
            if (!at) continue;
            if (s.below >= 0 && probe.ShowsModality()) {
                if (int got = name(probe.Below(*at, open)); got != s.below) fail("the window below", got, s.below);
            }
            if (s.centredOn >= 0) {
                // Centred within: its middle on that area's middle, as near as the screen places.
                const rt::present::Area f = probe.Frame(*at);
                const rt::present::Area within = s.centredOn == 0
                                                     ? probe.ScreenArea(*at)
                                                     : probe.Frame(*windows[static_cast<std::size_t>(s.centredOn - 1)]);
                const int slack = 2 * probe.PositionSlack() + 1;
                const int dx = (f.x + f.w / 2) - (within.x + within.w / 2),
                          dy = (f.y + f.h / 2) - (within.y + within.h / 2);
                if (std::abs(dx) > slack) fail("the distance across from the middle it is centred on", dx, 0);
                if (std::abs(dy) > slack) fail("the distance down from the middle it is centred on", dy, 0);
            }
            if (s.shownW > 0) {
                const rt::present::Area f = probe.Frame(*at);
                if (std::abs(f.w - s.shownW) > probe.PositionSlack()) fail("the width shown", f.w, s.shownW);
                if (std::abs(f.h - s.shownH) > probe.PositionSlack()) fail("the height shown", f.h, s.shownH);
            }
            if (s.offersMaximize >= 0) {
                const int got = probe.OffersMaximize(*at);
                if (got >= 0 && got != s.offersMaximize) fail("maximizing offered", got, s.offersMaximize);
            }
        }
        for (rt::Window* w : open) rt::freewindow(w);
    }
}

// Runs every case on the screen the probe plays; one line per answer that breaks its rule, naming
// the screen and the rule.
inline std::vector<std::string> Run(Probe& probe, const std::string& screen) {
    std::vector<std::string> failures;
    RunWindowCases(probe, screen, failures);
    for (Case& c : Cases()) {
        auto fail = [&](const std::string& what, int got, int want) {
            failures.push_back(screen + ": " + c.rule + ": " + what + " is " + std::to_string(got) + ", not " +
                               std::to_string(want));
        };
        rt::RegisterWindowDefinition(c.window);
        rt::Window* below = nullptr;
        if (!c.below.controls.empty()) {
            rt::RegisterWindowDefinition(c.below);
            below = rt::pwopen(c.below.module, c.below.label, {});
            rt::OPENwindow(below);
            probe.Show();
        }
        std::vector<int32_t> values(c.window.controls.size(), 0);
        std::vector<rt::Binding> bindings(values.begin(), values.end());
        for (std::size_t i = 0; i < values.size(); ++i) bindings[i] = rt::Binding(values[i]);
        rt::Window* w = rt::pwopen(c.window.module, c.window.label, bindings);
        rt::OPENwindow(w);
        if (c.list != 0) {
            rt::SetPropV(w, rt::PropListObject, &c.listRows, c.list);
            rt::SetPropV(w, rt::PropListQuery, reinterpret_cast<void*>(&ListCell), c.list);
            rt::SetPropS(w, rt::PropListRows, std::to_string(c.listRows), c.list);
        }
        c.state(*w);
        probe.Show();
        if (!c.moves.empty()) {
            rt::QueuedEvent e;
            while (w->queue.Pop(e)) {
            }
            int moved = 0;
            for (std::size_t i = 0; i < c.moves.size(); ++i) {
                const ListMove& m = c.moves[i];
                switch (m.by) {
                    case ListMove::By::Click: probe.ClickRow(*w, c.list, m.row); break;
                    case ListMove::By::Key: probe.ListKey(*w, m.key); break;
                    case ListMove::By::Program:
                        rt::SetPropS(nullptr, rt::PropListSelected, std::to_string(m.row), c.list);
                        probe.Show();
                        break;
                }
                while (w->queue.Pop(e)) moved += e.event == rt::Event::EventNewSelection && e.field == c.list;
                if (m.selected < 0) continue;
                const std::string step = "move " + std::to_string(i + 1) + ": ";
                if (int got = probe.SelectedRow(*w, c.list); got != m.selected)
                    fail(step + "the row shown selected", got, m.selected);
                const int read = static_cast<int>(rt::TextToInteger(rt::GetPropS(w, rt::PropListSelected, c.list)));
                if (read != m.selected) fail(step + "the row the program reads", read, m.selected);
            }
            if (c.moveEvents >= 0 && moved != c.moveEvents) fail("the moves told", moved, c.moveEvents);
        }
        for (int n : c.shown) {
            if (!probe.Shown(*w, n)) fail("control " + std::to_string(n) + " shown", 0, 1);
        }
        for (int n : c.hidden) {
            if (probe.Shown(*w, n)) fail("control " + std::to_string(n) + " shown", 1, 0);
        }
        auto focusAfter = [&](int step) {
            rt::SELECT(c.from);
            if (!c.typed.empty()) probe.Type(*w, c.typed);
            probe.Tab(*w, step);
            return probe.Focus(*w);
        };
        if (c.afterTab != 0) {
            if (int got = focusAfter(1); got != c.afterTab) fail("the focus after Tab", got, c.afterTab);
        }
        if (c.afterBackTab != 0) {
            if (int got = focusAfter(-1); got != c.afterBackTab) fail("the focus after Shift+Tab", got, c.afterBackTab);
        }
        if (c.enterPresses >= 0) {
            rt::SELECT(c.from);
            if (!c.typed.empty()) probe.Type(*w, c.typed);
            for (int press = 1; press <= (c.typed.empty() ? 1 : 2); ++press) {
                rt::QueuedEvent e;
                while (w->queue.Pop(e)) {
                }
                probe.Enter(*w);
                int pressed = 0;
                bool activated = false;
                while (w->queue.Pop(e)) {
                    const rt::Control* control = w->Find(e.field);
                    if (e.event == rt::Event::EventAccepted && control && control->def->kind == ControlKind::Button)
                        pressed = e.field;
                    activated = activated || (e.event == rt::Event::EventAccepted && c.list != 0 && e.field == c.list);
                }
                const std::string which = " (press " + std::to_string(press) + ")";
                if (pressed != c.enterPresses) fail("the button Enter presses" + which, pressed, c.enterPresses);
                if (activated != c.enterActivates)
                    fail("Enter activated the list" + which, activated, c.enterActivates);
                if (c.enterPresses == 0 && probe.Focus(*w) != c.from)
                    fail("the focus after Enter" + which, probe.Focus(*w), c.from);
            }
        }
        if (c.noteFor != 0) {
            const Probe::Note note = probe.RefusalNote(*w, c.noteFor);
            const std::string of = "the reason for entry " + std::to_string(c.noteFor);
            if (!note.shown) fail(of + " shown", 0, 1);
            if (note.shown && !note.below) fail(of + " below it", 0, 1);
            if (note.shown && !note.inside) fail(of + " within the window", 0, 1);
            if (note.shown && note.atEntry != c.noteAtEntry)
                fail(of + " at its left edge", note.atEntry, c.noteAtEntry);
        }
        if (c.accelerator != 0) {
            rt::SELECT(c.from);
            probe.Show();
            rt::QueuedEvent e;
            while (w->queue.Pop(e)) {
            }
            probe.Accelerator(*w, c.accelerator);
            int pressed = 0;
            while (w->queue.Pop(e)) {
                const rt::Control* control = w->Find(e.field);
                if (e.event == rt::Event::EventAccepted && control && control->def->kind == ControlKind::Button)
                    pressed = e.field;
            }
            const std::string of = std::string("the accelerator ") + c.accelerator + ": ";
            if (c.acceleratorPresses >= 0 && pressed != c.acceleratorPresses)
                fail(of + "the button pressed", pressed, c.acceleratorPresses);
            if (c.afterAccelerator != 0 && probe.Focus(*w) != c.afterAccelerator)
                fail(of + "the focus", probe.Focus(*w), c.afterAccelerator);
        }
        auto typed = [&](int entry) {
            rt::SELECT(entry);
            const std::string before = w->Find(entry)->shown;
            probe.Type(*w, "7");
            return w->Find(entry)->shown != before;
        };
        for (int n : c.readOnly) {
            if (typed(n)) fail("typing changed read-only entry " + std::to_string(n) + ": changed", 1, 0);
        }
        for (int n : c.editable) {
            if (!typed(n)) fail("typing into entry " + std::to_string(n) + ": changed", 0, 1);
        }
        for (int n : c.looksReadOnly) {
            if (!probe.LooksReadOnly(*w, n)) fail("entry " + std::to_string(n) + " looks read-only", 0, 1);
        }
        for (int n : c.looksEditable) {
            if (probe.LooksReadOnly(*w, n)) fail("entry " + std::to_string(n) + " looks read-only", 1, 0);
        }
        if (c.placed) {
            // Where the screen shows it, and what the program reads.
            const rt::present::Area f = probe.Frame(*w);
            if (std::abs(f.x - c.x) > probe.PositionSlack()) fail("the x shown", f.x, c.x);
            if (std::abs(f.y - c.y) > probe.PositionSlack()) fail("the y shown", f.y, c.y);
            if (std::abs(w->x - c.x) > probe.PositionSlack()) fail("the runtime's x", w->x, c.x);
            if (std::abs(w->y - c.y) > probe.PositionSlack()) fail("the runtime's y", w->y, c.y);
        }
        rt::freewindow(w);
        rt::freewindow(below);
    }
    return failures;
}

}  // namespace presentation
