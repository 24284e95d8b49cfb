// One runtime window in the terminal: its controls placed in cells from the definition
// (terminal_window_layout.cpp), the user's keys and clicks reported to the core
// (terminal_window_input.cpp), and drawn from the core's state (terminal_window_drawing.cpp).
// What is shown, the focus chain, prompts and the default button come from the presentation model.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "runtime/presentation.h"
#include "runtime/terminal/cells.h"
#include "runtime/terminal/keys.h"
#include "runtime/terminal/labels.h"
#include "runtime/terminal/painter.h"
#include "runtime/window.h"

namespace rt::terminal {

// The close box's cells at the right of the title bar.
inline constexpr int CloseBoxWidth = 3;

class TerminalWindow {
public:
    // `over`: the window it is centred within (WindowStack::CentredOver); null for the terminal.
    TerminalWindow(Window& window, const TerminalWindow* over, int columns, int rows);

    Window* Core() const { return window_; }
    void Apply(int control, int rows);  // the core changed a control; 0: the window itself

    // Where the window is on a terminal of this size: inside it, however it was placed.
    Cells Frame(int columns, int rows) const;
    Cells NormalFrame(int columns, int rows) const;  // where it stands when not maximized
    Cells Size() const;                              // the cells the whole window takes, frame included, where it fits
    void Draw(int columns, int rows, bool active);
    bool Moving() const { return moving_; }

    // The user's key or click while this window is the active one.
    void Key(const KeyPress& key, int columns, int rows);
    void Mouse(const MouseReport& mouse, int columns, int rows);

private:
    struct Item {
        Cells cells;  // inside the window, from its top left inner cell
        Cells shown;  // where it is drawn: inside a terminal narrower than the window
        Label label;
    };

    void Place();
    Cells PlaceControl(const Control& c) const;
    void StackRadios();
    void FitOptionGroups();
    void FitPrompts();
    void Grow(int rows);
    void FitInto(int width);
    bool OnScreen(const Control& c) const;  // visible, on the shown tab of its sheet
    void MoveFocus(int step);
    void FocusControl(int control);
    void Accelerator(const KeyPress& key);
    void EditEntry(Control& c, const KeyPress& key);
    void StepRadio(const Control& group, int step);
    void StepTab(const Control& sheet, int step);
    void SelectRow(int list, present::ListKey key);
    void MoveBy(int dx, int dy, int columns, int rows);
    void Press(int x, int y, int columns, int rows);
    void Release(int x, int y, int columns, int rows);
    int ControlAt(int x, int y, int columns, int rows) const;  // the innermost enabled one shown there; 0: none

    void DrawControl(const Painter& p, int ox, int oy, const Control& c, int focus);
    void DrawEntry(const Painter& p, Cells r, const Control& c, bool focused);
    void DrawRefusal(const Painter& p, int ox, int oy, int right, const Control& entry);
    void DrawSheet(const Painter& p, Cells r, const Control& c, bool focused);
    void DrawList(const Painter& p, Cells r, const Control& c, bool focused);
    void DrawLine(const Painter& p, int ox, int oy, const Control& c);
    void PlaceCursor(const Cells& f, int focus, int columns);
    // Typing in the entry replaces its whole text: it was just reached, nothing typed yet.
    bool WholeSelected(int entry) const { return editing_ != entry || replaceOnType_; }

    template <class Act>
    void Input(Act act) {  // a user action, while the core still has the window
        if (window_ && window_->open) act(*window_);
    }

    Window* window_;
    std::map<int, Item> items_;      // by control number
    std::map<int, Cells> tabCells_;  // tab labels as last drawn, on the terminal
    std::map<int, int> listTop_;     // per list: the rows scrolled past, above the first shown
    int cursor_ = -1;                // the cell the entry's text cursor is at, -1: at its end
    bool replaceOnType_ = false;     // typing replaces the entry's text (it was just reached)
    int editing_ = 0;                // the entry `cursor_` belongs to
    bool moving_ = false;
    bool dragging_ = false;  // the title bar is held: the window follows the pointer
    int dragX_ = 0, dragY_ = 0;
    int pressed_ = 0;  // the control a press fell on, that acts on its release over it; -1: the close box
};

}  // namespace rt::terminal
