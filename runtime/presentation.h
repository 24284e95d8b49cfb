// How a window is presented, worked out once from its definition and its state in definition
// units: what is shown, where the focus goes, which prompt labels which entry, the default button,
// the read-only entries, where the runtime places a window, list rows and their selection, and
// the stack of open windows. Every screen asks these and only maps the answers to its toolkit.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "runtime/list_format.h"
#include "runtime/window.h"

namespace rt::present {

// ---- What is shown ------------------------------------------------------------------------
// Not hidden, and every tab it lies in (however deep) is its sheet's selected tab.
bool Shown(const Window& window, const Control& control);
bool Shown(const Window& window, int control);  // false for a number the window does not have
// The tabs, innermost first, that must be selected for the control to be shown.
std::vector<int> TabsToSelect(const Window& window, const Control& control);
// The user reaches it: it is shown and enabled. What the user does to a control (a press, typing,
// a click) acts only on one they reach.
bool Reachable(const Window& window, const Control& control);

// ---- Focus --------------------------------------------------------------------------------
// The control can hold the focus at all: an entry, a button not marked AttrNoFocus, a check, a
// radio, an option group, a sheet or a list.
bool TakesFocus(const Control& control);
// Tab stops at it while it can take the focus: it takes the focus and is not marked AttrSkip.
// A radio is reached through its group, which is one stop.
bool InTabChain(const Control& control);
// It can take the focus now, by Tab, the mouse or the program alike: it takes the focus and the
// user reaches it; an option group only while one of its radios can take it (or it has none).
bool CanTakeFocus(const Window& window, const Control& control);
// The stops Tab goes through now, in definition order.
std::vector<int> FocusChain(const Window& window);
// Where the focus of a control is shown: a radio's option group, else the control itself.
int StopOf(const Window& window, int control);
// The control that takes the focus for a stop: an option group's chosen radio where it can take
// the focus, else its first radio that can, 0 when none can (a group without radios is its own);
// any other control is its own.
int GroupFocus(const Window& window, int control);
// The stop that has the focus: the window's focus where it can be shown; else (a prompt, a hidden
// or disabled control) the next stop after it in definition order; 0 when there is none.
int FocusedStop(const Window& window);
// The stop Tab (step 1) or Shift+Tab (step -1) moves to from the focused stop; 0 for none.
int NextStop(const Window& window, int step);

// ---- Labels, buttons, entries ---------------------------------------------------------------
// A prompt named after an entry ("?SQFT:PROMPT" for "?SQFT") is its label. Paired once, when the
// window is prepared.
void PairPrompts(Window& window);
int PromptOf(const Window& window, const Control& entry);     // 0 for none
int EntryOf(const Window& window, const Control& prompt);     // 0 for none
bool IsDefault(const Window& window, const Control& button);  // marked the default button
// The kinds of control that show a label of their own, which may carry an accelerator.
bool ShowsOwnLabel(ControlKind kind);
// A label's accelerator: the letter after its first "&" ("&&" is a plain "&"), in lower case; 0
// for none.
char AcceleratorOf(const std::string& label);
// What Alt with the letter acts on: the first control in definition order the user reaches whose
// own label has it (a prompt for its entry, where the user reaches that); 0 for none. A button or
// check box is pressed, a radio chosen, a tab picked; an option group or entry takes the focus.
int AcceleratedBy(const Window& window, char letter);
// The button Enter presses where the focus is not on a button: the first default button that is
// shown and enabled; 0 for none.
int DefaultButton(const Window& window);
// The entry's text was refused and no text has been taken since: its reason is shown.
bool Refused(const Control& entry);
// The button Enter presses: the focused button, else the default button; 0 for none, 0 while
// Enter activates a list instead, and 0 while the focused entry is refused, so that Enter never
// acts on a value the user did not give.
int ButtonForEnter(const Window& window);
// An entry the user cannot type into: one that is disabled. (One that skips Tab stays editable.)
bool ReadOnly(const Window& window, const Control& control);
// An entry shown as one the user does not type into: Tab never reaches it (marked AttrSkip) or it
// is disabled. The look only: one marked AttrSkip still takes what is typed into it.
bool PresentsReadOnly(const Window& window, const Control& control);

// ---- The reason a text was refused ---------------------------------------------------------
// Shown below the entry, across from its left edge to the window's right edge, and at least
// `least` wide (the screen's measure of RefusalNoteChars characters): an entry near the right
// edge has its reason start further left, never past the window's left edge. In a screen's units.
inline constexpr int RefusalNoteChars = 24;
struct Span {
    int x = 0, w = 0;
};
Span RefusalNoteSpan(int entryX, int windowWidth, int least);

// ---- Alignment -------------------------------------------------------------------------------
// A prompt given a width wraps its text at words within it, from its top left.
bool Wraps(const Control& prompt);
enum class Align { Left, Centre, Right };
Align AlignOf(const Control& entry);      // a number's text right-aligned, any other left
Align AlignOf(const ListColumn& column);  // as its format gives: R and D right, C centred, else left

// ---- Colours (00BBGGRR) ---------------------------------------------------------------------
// Where a definition fixes one colour and leaves the other to the theme, the other is chosen to
// contrast with it: text by at least MinTextContrast, a line by at least MinLineContrast.
inline constexpr double MinTextContrast = 4.5, MinLineContrast = 3.0;
double ContrastRatio(uint32_t a, uint32_t b);  // from 1 (the same) to 21 (black and white)
// Black or white, whichever stands out more against the colour.
uint32_t ContrastingColour(uint32_t colour);

// ---- Placement ------------------------------------------------------------------------------
struct Area {
    int x = 0, y = 0, w = 0, h = 0;
};
Area AreaOf(const Window& window);
// The size a window opens at: its definition's, else 200 by 100.
Area DefinedSize(const WindowDef& def);
// The user can resize the window.
bool Resizable(const Window& window);
// The window manager offers maximizing: only a window the user can resize.
bool Maximizable(const Window& window);
// The window manager offers minimizing: only a window that stands alone; not one opened over
// another (`overAnother`), which would leave that one waiting out of sight, nor one that puts a
// question (a message dialog), whatever stands below it.
bool Minimizable(const Window& window, bool overAnother);
// A push button's height where the definition leaves it to the runtime, in definition units.
inline constexpr int ButtonHeight = 14;
// A line of text's height in definition units: an entry's where the definition leaves it open.
inline constexpr int LineHeight = 8;
// The smallest a window is shown at, in definition units: every control lies wholly inside it,
// by its definition's place and its height (HeightOf; any other open size none) and what a
// growing prompt grew; never more than the size the window opens at, which a definition may give
// smaller.
Area MinimumSize(const Window& window);
// The size a window is shown at when not maximized: its own, never below its minimum.
Area ShownSize(const Window& window);
// The definition leaves the window's position to the runtime.
bool PlacedByRuntime(const Window& window);
// Where the runtime puts such a window of the given size: centred over `over` (the window
// WindowStack::CentredOver names, else the whole screen), then moved inside `screen` as far as it
// fits. All in one unit: definition units, or a screen's own where it places by finer steps.
Area RuntimePlacement(int w, int h, Area over, Area screen);
// A line control runs from (x, y) to (x + w, y + h); a position or size left open counts as 0.
struct LineEnds {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
LineEnds LineOf(const ControlDef& line);
// The line runs from bottom left to top right: it runs right and up, or left and down.
bool Rises(const LineEnds& line);
// An option group holds its radios, and its title where its width is left open: given its area (a
// size left open at its natural one), its title's width and its radios' areas in the screen's own
// units, and the margins kept around the radios, the area it takes. A given size is kept, but
// never cuts a radio off.
Area FitOptionGroup(const ControlDef& group, Area area, int titleWidth, const std::vector<Area>& radios, int marginX,
                    int marginY);

// ---- Lists ----------------------------------------------------------------------------------
// A list's rows are numbered as int, so a count is bounded by the largest; a screen asks only for
// the rows it shows. Columns are bounded so that an odd answer cannot make a screen lay out
// millions of them.
inline constexpr int MaxListRows = std::numeric_limits<int>::max(), MaxListColumns = 64;
int ListRowCount(const Window& window, int list);
int ListColumnCount(const Window& window, int list);  // from the format, else as the query answers
// A cell (row and column from 1) as the list's query callback answers it; "" without one.
std::string ListCell(const Window& window, int list, int row, int column);
// The selected row, which every screen shows as selected and the program reads (PropListSelected):
// the one last set by the user or the program, kept within the rows; 0 for none (none set yet, or
// no rows).
int SelectedRow(const Window& window, int list);
// The keys that move a list's selection, and the row each selects. `shownRows`: how many rows the
// screen shows at once; a page keeps one of them in view.
enum class ListKey { Up, Down, PageUp, PageDown, Home, End };
int RowAfterKey(const Window& window, int list, ListKey key, int shownRows);
// The first row (from 0) a list shows so that its selected row is in view, scrolled from `top` as
// little as brings it in whole, and never past the last screenful.
int TopShowingSelected(const Window& window, int list, int top, int shownRows);
// The focused list, when it has a selected row: Enter activates that row (event 1 for the list),
// as a double-click does, rather than pressing a button. 0 for none.
int ListForEnter(const Window& window);

// ---- Text shown whole ------------------------------------------------------------------------
// A prompt marked `grows` shows its text whole, wrapped at its width. The screen measures the
// height the text needs there; the prompt takes it, what lies below the prompt moves down by as
// much, and the window grows with it, never past `room`, the height the screen has for the window.
// Heights in definition units. True when anything moved.
bool GrowToFit(Window& window, int prompt, int needed, int room);
// How far growing prompts above it have moved a control down, in definition units.
int MovedDown(const Window& window, const Control& control);
// The height a control is shown at: its definition's, and what a growing prompt grew; where the
// definition leaves it open, a button's ButtonHeight, an entry's LineHeight, and none for any
// other (whose screen measures it).
int HeightOf(const Control& control);
// Where a control is shown within its window, in definition units: its definition's place (a
// position left open at 0), moved down by growing prompts above it; its width (0 where left open)
// and HeightOf.
Area PlaceOf(const Window& window, const Control& control);
// A window whose definition `asks` puts a question: it is presented as an alert, so that a screen
// reader says the question (its growing prompt) as it opens.
bool IsAlert(const Window& window);

// ---- The stack of open windows --------------------------------------------------------------
// The windows a screen shows, oldest first. A window appears once the program has placed it: when
// a window's thread first waits for input or takes it, every window opened until then appears,
// over the ones before it. Only the newest shown window takes input (it is modal over those below).
class WindowStack {
public:
    void Push(Window& window);    // opened, not yet shown
    void Remove(Window& window);  // closed
    // The program has placed them all: they appear, oldest first. Returns the ones that appeared.
    std::vector<Window*> ShowAll();
    bool IsShown(const Window& window) const;
    Window* Top() const;  // the newest shown window; null for none
    // The window `window` is opened over and modal over: the newest one opened before it on its
    // thread, shown or not; null for the first.
    Window* Below(const Window& window) const;
    // What the runtime centres `window` within: the window below while that is shown; null (the
    // screen) while it is not, as no one has seen where it stands.
    Window* CentredOver(const Window& window) const;
    const std::vector<Window*>& Windows() const { return windows_; }

private:
    std::vector<Window*> windows_;
    std::vector<const Window*> shown_;
};

}  // namespace rt::present
