// How a window is presented: the rules every screen asks, in definition units.
#include "runtime/presentation.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace rt::present {
namespace {

const std::string PromptSuffix = ":PROMPT";

bool Is(const Control* c, ControlKind kind) { return c && c->def->kind == kind; }

// `object` is set to what the list's query takes as its first argument, or to null when none was
// given; the result is null for a list without a query.
ListQuery QueryOf(const Control& list, void*& object) {
    auto query = list.refs.find(PropListQuery);
    auto found = list.refs.find(PropListObject);
    object = found == list.refs.end() ? nullptr : found->second;
    return query == list.refs.end() ? nullptr : reinterpret_cast<ListQuery>(query->second);
}

// Rows from 1 ask for a cell. Row -1 asks for the number of rows and row -2 for the number of
// columns, as ListRowCount and ListColumnCount do.
std::string Ask(const Window& window, int list, int32_t row, int16_t column) {
    const Control* c = window.Find(list);
    void* object = nullptr;
    ListQuery query = c ? QueryOf(*c, object) : nullptr;
    return query ? query(object, row, column) : "";
}

// Clamped in 64 bits before it is narrowed, so a huge count ends at the limit instead of wrapping,
// and a negative one becomes 0.
int Bounded(const std::string& count, int limit) {
    return static_cast<int>(std::clamp<int64_t>(TextToInteger(count), 0, limit));
}

}  // namespace

// ---- What is shown ------------------------------------------------------------------------

namespace {

// Up through what the control lies in, calling `hides(c, unselectedTab)` for each control on the
// way that hides it: one hidden (false), or a tab its sheet does not show (true). The walk ends
// where `hides` answers false. A definition whose parents run in a circle ends after one round.
template <class Hides>
void WalkUp(const Window& window, const Control& control, Hides hides) {
    const Control* c = &control;
    for (std::size_t depth = 0; c && depth <= window.controls.size(); ++depth) {
        if (!c->visible && !hides(*c, false)) return;
        // A control that names itself as its parent counts as having none.
        const Control* parent = c->parent == c->number ? nullptr : window.Find(c->parent);
        if (Is(parent, ControlKind::Tab)) {
            // Tested for the tabs a control lies in, not for the starting control itself: a tab
            // that is not selected still counts as shown, which lets the user pick it.
            const Control* sheet = window.Find(parent->parent);
            if (sheet && sheet->choice != window.PlaceInParent(*parent) && !hides(*parent, true)) return;
        }
        c = parent;
    }
}

}  // namespace

bool Shown(const Window& window, const Control& control) {
    bool shown = true;
    // The assignment also answers false, which ends the walk at the first thing that hides the
    // control.
    WalkUp(window, control, [&shown](const Control&, bool) { return shown = false; });
    return shown;
}

bool Shown(const Window& window, int control) {
    const Control* c = window.Find(control);
    return c && Shown(window, *c);
}

// The innermost tab comes first. A control that is simply hidden adds nothing and does not stop
// the walk, so selecting these tabs need not be enough to show the control.
std::vector<int> TabsToSelect(const Window& window, const Control& control) {
    std::vector<int> tabs;
    WalkUp(window, control, [&tabs](const Control& c, bool unselectedTab) {
        if (unselectedTab) tabs.push_back(c.number);
        return true;
    });
    return tabs;
}

// Hiding is inherited from whatever the control lies in, but disabling is not: only the control's
// own `enabled` is read.
bool Reachable(const Window& window, const Control& control) { return control.enabled && Shown(window, control); }

// ---- Focus --------------------------------------------------------------------------------

bool TakesFocus(const Control& control) {
    switch (control.def->kind) {
        // Such a button can still be pressed; input::Press then leaves window.focus where it was.
        case ControlKind::Button: return !(control.def->attributes & AttrNoFocus);
        case ControlKind::Entry:
        case ControlKind::Check:
        case ControlKind::Radio:
        case ControlKind::Option:
        case ControlKind::Sheet:
        case ControlKind::List: return true;
        default: return false;
    }
}

// Narrower than TakesFocus. Radios are left out because their option group is the stop for them,
// and a control with AttrSkip can still be focused by other means, such as the mouse.
bool InTabChain(const Control& control) {
    return TakesFocus(control) && control.def->kind != ControlKind::Radio && !(control.def->attributes & AttrSkip);
}

// This and GroupFocus call each other, but only one level deep: GroupFocus asks about radios, and
// for a radio the last line does not call it again.
bool CanTakeFocus(const Window& window, const Control& control) {
    if (!TakesFocus(control) || !Reachable(window, control)) return false;
    return !Is(&control, ControlKind::Option) || GroupFocus(window, control.number) != 0;
}

// The stops follow the order of window.controls, not the control numbers.
std::vector<int> FocusChain(const Window& window) {
    std::vector<int> chain;
    for (const Control& c : window.controls) {
        if (InTabChain(c) && CanTakeFocus(window, c)) chain.push_back(c.number);
    }
    return chain;
}

// A radio whose parent is not an option group stands for itself.
int StopOf(const Window& window, int control) {
    const Control* c = window.Find(control);
    return Is(c, ControlKind::Radio) && Is(window.Find(c->parent), ControlKind::Option) ? c->parent : control;
}

// Gives the radio that takes the focus for a group: the chosen one if it can, else the first that
// can. With choice 3 on a disabled radio and the first one enabled, the first is returned. The
// result is 0 when none of its radios can take it; a group without radios, or a control that is no
// group, is returned as it is.
int GroupFocus(const Window& window, int control) {
    const Control* group = window.Find(control);
    if (!Is(group, ControlKind::Option)) return control;
    int first = 0;
    bool radios = false;
    for (const Control& r : window.controls) {
        if (r.def->kind != ControlKind::Radio || r.parent != control) continue;
        radios = true;
        if (!CanTakeFocus(window, r)) continue;
        if (first == 0) first = r.number;
        if (window.PlaceInParent(r) == group->choice) return r.number;
    }
    return radios ? first : control;
}

// window.focus may name a control that has since been hidden or disabled. The stop is worked out
// afresh on each call and window.focus is left alone.
int FocusedStop(const Window& window) {
    const int focus = StopOf(window, window.focus);
    if (const Control* c = window.Find(focus); c && c->def->kind != ControlKind::Radio && CanTakeFocus(window, *c))
        return focus;
    // The next stop in definition order (control numbers need not follow it), else the first.
    const std::vector<int> chain = FocusChain(window);
    // With controls 10, 30 and 20 in that order and the focus on a disabled 30, the walk passes 30
    // and returns 20. If no stop follows, or the focus names no control, the first stop is taken.
    bool after = false;
    for (const Control& c : window.controls) {
        if (after && std::find(chain.begin(), chain.end(), c.number) != chain.end()) return c.number;
        after = after || c.number == focus;
    }
    return chain.empty() ? 0 : chain.front();
}

int NextStop(const Window& window, int step) {
    const std::vector<int> chain = FocusChain(window);
    if (chain.empty()) return 0;
    // From the focused control's place in definition order, so that a stop Tab skips (an entry
    // reached by the mouse) still leads on to its neighbours.
    const int from = FocusedStop(window);
    const auto& controls = window.controls;
    auto at = std::find_if(controls.begin(), controls.end(), [from](const Control& c) { return c.number == from; });
    if (at == controls.end()) return step < 0 ? chain.back() : chain.front();
    const int n = static_cast<int>(controls.size()), start = static_cast<int>(at - controls.begin());
    for (int i = 1; i <= n; ++i) {
        // The double remainder keeps the index in range for a backward step: from place 0 of 5
        // with step -1, -1 becomes 4. Since i runs up to n, a lone stop is found again at its own
        // place.
        const Control& c = controls[static_cast<std::size_t>(((start + step * i) % n + n) % n)];
        if (std::find(chain.begin(), chain.end(), c.number) != chain.end()) return c.number;
    }
    return from;
}

// ---- Labels, buttons, entries ---------------------------------------------------------------

void PairPrompts(Window& window) {
    for (Control& p : window.controls) {
        const std::string& name = p.def->name;
        // The length test leaves out a prompt named just ":PROMPT", which would otherwise pair
        // with a control that has no name.
        if (p.def->kind != ControlKind::Prompt || name.size() <= PromptSuffix.size() ||
            name.compare(name.size() - PromptSuffix.size(), PromptSuffix.size(), PromptSuffix) != 0)
            continue;
        const std::string entry = name.substr(0, name.size() - PromptSuffix.size());
        for (Control& e : window.controls) {
            // A control paired already is passed over, so a second prompt of the same name goes to
            // the next control of that name, if there is one.
            if (e.def->name != entry || &e == &p || e.pair != 0) continue;
            e.pair = p.number;
            p.pair = e.number;
            break;
        }
    }
}

// `pair` links both ways, so the kind of the control decides which way it is read. Both functions
// give 0 for the wrong kind or an unpaired control.
int PromptOf(const Window&, const Control& entry) { return entry.def->kind == ControlKind::Prompt ? 0 : entry.pair; }
int EntryOf(const Window&, const Control& prompt) { return prompt.def->kind == ControlKind::Prompt ? prompt.pair : 0; }

bool IsDefault(const Window&, const Control& button) {
    if (button.def->kind != ControlKind::Button) return false;
    // A PropDefault set on the control outweighs its definition in both directions, so it can also
    // take the default away.
    auto set = button.props.find(PropKey(PropDefault, 0));
    return set == button.props.end() ? button.def->isDefault : TextToInteger(set->second) != 0;
}

bool ShowsOwnLabel(ControlKind kind) {
    switch (kind) {
        case ControlKind::Prompt:
        case ControlKind::Button:
        case ControlKind::Check:
        case ControlKind::Option:
        case ControlKind::Radio:
        case ControlKind::Tab: return true;
        default: return false;
    }
}

// A doubled "&" stands for the character itself: in "R&&D &Print" the pair is stepped over and the
// result is 'p'. An "&" at the very end marks nothing.
char AcceleratorOf(const std::string& label) {
    for (std::size_t i = 0; i + 1 < label.size(); ++i) {
        if (label[i] != '&') continue;
        if (label[++i] != '&') return static_cast<char>(std::tolower(static_cast<unsigned char>(label[i])));
    }
    return 0;
}

int AcceleratedBy(const Window& window, char letter) {
    letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    // AcceleratorOf gives 0 for a label without a letter, so a 0 here would match the first such
    // label.
    if (letter == 0) return 0;
    for (const Control& c : window.controls) {
        if (!ShowsOwnLabel(c.def->kind)) continue;
        // A group's letter moves the focus into it, so one of its radios must be able to take the
        // focus. A match that cannot be reached is passed over, which leaves the letter to a later
        // control that uses it too.
        const bool reached = c.def->kind == ControlKind::Option ? CanTakeFocus(window, c) : Reachable(window, c);
        if (AcceleratorOf(c.shown) != letter || !reached) continue;
        if (c.def->kind != ControlKind::Prompt) return c.number;
        // A prompt's letter is its entry's, while the user reaches that.
        if (const Control* e = window.Find(EntryOf(window, c)); e && CanTakeFocus(window, *e)) return e->number;
    }
    return 0;
}

int DefaultButton(const Window& window) {
    for (const Control& c : window.controls) {
        if (IsDefault(window, c) && c.enabled && Shown(window, c)) return c.number;
    }
    return 0;
}

bool Refused(const Control& entry) { return entry.def->kind == ControlKind::Entry && !entry.refusal.empty(); }

// A list with a selected row has Enter for itself, and an entry whose text was refused keeps it
// from pressing anything. After that a focused button comes before the default one. input::Enter
// reads the typed text before it asks this, so a refusal made by that same Enter already counts.
int ButtonForEnter(const Window& window) {
    if (ListForEnter(window) != 0) return 0;
    const int focus = FocusedStop(window);
    const Control* c = window.Find(focus);
    if (c && Refused(*c)) return 0;
    return c && c->def->kind == ControlKind::Button ? focus : DefaultButton(window);
}

bool ReadOnly(const Window&, const Control& control) {
    return control.def->kind == ControlKind::Entry && !control.enabled;
}

// Wider than ReadOnly: an entry that Tab skips is presented this way although it can still be
// enabled.
bool PresentsReadOnly(const Window& window, const Control& control) {
    return control.def->kind == ControlKind::Entry &&
           (ReadOnly(window, control) || (control.def->attributes & AttrSkip) != 0);
}

// ---- The reason a text was refused ---------------------------------------------------------

Span RefusalNoteSpan(int entryX, int windowWidth, int least) {
    // The note ends at the window's right edge and starts at the entry, or further left when less
    // than `least` would remain. In a window 200 wide with the entry at 180 and a least of 60, it
    // starts at 140 and is 60 wide.
    const int w = std::max(0, std::max(std::min(least, windowWidth), windowWidth - entryX));
    return Span{windowWidth - w, w};
}

// ---- Alignment -------------------------------------------------------------------------------

bool Wraps(const Control& prompt) { return prompt.def->kind == ControlKind::Prompt && prompt.def->w != Default; }

Align AlignOf(const Control& entry) {
    return entry.def->kind == ControlKind::Entry && entry.picture.kind == Picture::Kind::Number ? Align::Right
                                                                                                : Align::Left;
}

Align AlignOf(const ListColumn& column) {
    switch (column.align) {
        case 'R':
        case 'D': return Align::Right;
        case 'C': return Align::Centre;
        default: return Align::Left;
    }
}

// ---- Colours ------------------------------------------------------------------------------

namespace {

// The relative luminance of an sRGB colour.
double Luminance(uint32_t colour) {
    // The channel's gamma curve is undone first, because luminance is a weighted sum of linear
    // light.
    auto channel = [colour](int shift) {
        const double c = static_cast<double>((colour >> shift) & 0xFF) / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // Red lies in the lowest byte and blue in the third, so a colour reads 0xBBGGRR. Swapping the
    // shifts would weigh red as blue.
    return 0.2126 * channel(0) + 0.7152 * channel(8) + 0.0722 * channel(16);
}

}  // namespace

// The order of the colours does not matter. The ratio runs from 1 for equal luminance to 21 for
// black on white.
double ContrastRatio(uint32_t a, uint32_t b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

uint32_t ContrastingColour(uint32_t colour) {
    constexpr uint32_t Black = 0x000000, White = 0xFFFFFF;
    // Equal contrast goes to black. Mid grey 0x808080 gives about 5.3 against black and 3.9
    // against white, so black is chosen.
    return ContrastRatio(colour, Black) >= ContrastRatio(colour, White) ? Black : White;
}

// ---- Placement ------------------------------------------------------------------------------

Area AreaOf(const Window& window) { return Area{window.x, window.y, window.w, window.h}; }

Area DefinedSize(const WindowDef& def) {
    return Area{0, 0, def.w == Default ? 200 : def.w, def.h == Default ? 100 : def.h};
}

bool Resizable(const Window& window) { return window.def->resizable; }

bool Maximizable(const Window& window) { return Resizable(window); }

bool Minimizable(const Window& window, bool overAnother) { return !overAnother && !IsAlert(window); }

Area MinimumSize(const Window& window) {
    int right = 0, bottom = 0, grown = 0;
    for (const Control& c : window.controls) {
        const ControlDef& d = *c.def;
        // GrowToFit adds each growth to the window's height, so the sum is allowed for on top of
        // the height the window opens with.
        grown += c.grown;
        if (d.kind == ControlKind::Line) {
            // A line may run leftwards or upwards, so both of its ends are measured.
            const LineEnds line = LineOf(d);
            right = std::max({right, line.x0, line.x1});
            bottom = std::max({bottom, line.y0, line.y1});
            continue;
        }
        // A control without a full position claims no room here, although PlaceOf puts the missing
        // coordinate at 0.
        if (d.x == Default || d.y == Default) continue;
        right = std::max(right, d.x + (d.w == Default ? 0 : d.w));
        bottom = std::max(bottom, d.y + MovedDown(window, c) + HeightOf(c));
    }
    const Area opens = DefinedSize(*window.def);
    // The size the window opens with is the upper limit: a control reaching to 260 in a window
    // defined 200 wide asks for 200, so such a control cannot force the window wider than it was
    // defined.
    return Area{0, 0, std::min(right, opens.w), std::min(bottom, opens.h + grown)};
}

// Only the result is raised to the minimum; window.w and window.h keep what they hold.
Area ShownSize(const Window& window) {
    const Area least = MinimumSize(window);
    return Area{0, 0, std::max(window.w, least.w), std::max(window.h, least.h)};
}

bool PlacedByRuntime(const Window& window) { return window.def->x == Default && window.def->y == Default; }

Area RuntimePlacement(int w, int h, Area over, Area screen) {
    // The window's middle (the right one of two) over the area's middle (the left one of two).
    Area placed{over.x + (over.w - 1) / 2 - w / 2, over.y + (over.h - 1) / 2 - h / 2, w, h};
    // For a window larger than the screen the upper bound would fall below the lower one, which
    // std::clamp does not allow. The inner max prevents that and leaves the window's left edge on
    // the screen's.
    placed.x = std::clamp(placed.x, screen.x, std::max(screen.x, screen.x + screen.w - w));
    placed.y = std::clamp(placed.y, screen.y, std::max(screen.y, screen.y + screen.h - h));
    return placed;
}

LineEnds LineOf(const ControlDef& line) {
    const int x = line.x == Default ? 0 : line.x, y = line.y == Default ? 0 : line.y;
    return LineEnds{x, y, x + (line.w == Default ? 0 : line.w), y + (line.h == Default ? 0 : line.h)};
}

// With y counted downwards, a slanted line rises when exactly one direction runs backwards: (0,10)
// to (20,0) does, (0,0) to (20,10) does not.
bool Rises(const LineEnds& line) { return (line.x1 < line.x0) != (line.y1 < line.y0); }

Area FitOptionGroup(const ControlDef& group, Area area, int titleWidth, const std::vector<Area>& radios, int marginX,
                    int marginY) {
    int right = area.x + titleWidth, bottom = area.y + area.h;
    for (const Area& r : radios) {
        right = std::max(right, r.x + r.w + marginX);
        bottom = std::max(bottom, r.y + r.h + marginY);
    }
    // A defined width is kept even if a radio reaches past it, while the height is always extended
    // to hold the radios and never shrinks below the area given.
    if (group.w == Default) area.w = right - area.x;
    area.h = bottom - area.y;
    return area;
}

// ---- Lists ----------------------------------------------------------------------------------

int ListRowCount(const Window& window, int list) { return Bounded(Ask(window, list, -1, 0), MaxListRows); }

int ListColumnCount(const Window& window, int list) {
    const Control* c = window.Find(list);
    if (!c) return 0;
    // Columns named in the format settle the count; the list's query is asked only when the format
    // yields none.
    if (std::size_t formatted = ParseListFormat(c->def->format).size(); formatted > 0)
        return static_cast<int>(std::min<std::size_t>(formatted, MaxListColumns));
    return Bounded(Ask(window, list, -2, 0), MaxListColumns);
}

std::string ListCell(const Window& window, int list, int row, int column) {
    return Ask(window, list, row, static_cast<int16_t>(column));
}

int SelectedRow(const Window& window, int list) {
    const Control* c = window.Find(list);
    if (!Is(c, ControlKind::List)) return 0;
    const int count = ListRowCount(window, list);
    // The list may have become shorter since the row was chosen, so the choice is held to the
    // present count without being changed. An empty list gives 0.
    return std::min(c->choice, count);
}

// `top` counts the rows scrolled off above, so rows top + 1 to top + shownRows are in view. With
// top 0 and five rows shown, selecting row 8 gives top 3 and shows rows 4 to 8. The final clamp
// brings the view back when the list has become shorter.
int TopShowingSelected(const Window& window, int list, int top, int shownRows) {
    const int count = ListRowCount(window, list), row = SelectedRow(window, list);
    if (row > 0 && row <= top) top = row - 1;
    if (row > top + shownRows) top = row - shownRows;
    return std::clamp(top, 0, std::max(0, count - shownRows));
}

int RowAfterKey(const Window& window, int list, ListKey key, int shownRows) {
    // From no selection (row 0) the keys step as from above the first row.
    const int count = ListRowCount(window, list), row = SelectedRow(window, list);
    // Must come before `within`, whose bounds of 1 and count would be the wrong way round for an
    // empty list.
    if (count == 0) return 0;
    // In a wider type: a row near the largest count moves by a page without overflowing.
    const int64_t page = std::max(1, shownRows - 1), at = row;
    auto within = [count](int64_t to) { return static_cast<int>(std::clamp<int64_t>(to, 1, count)); };
    switch (key) {
        case ListKey::Up: return within(at - 1);
        case ListKey::Down: return within(at + 1);
        case ListKey::PageUp: return within(at - page);
        case ListKey::PageDown: return within(at + page);
        case ListKey::Home: return 1;
        case ListKey::End: return count;
    }
    return row;
}

int ListForEnter(const Window& window) {
    const int focus = FocusedStop(window);
    // A focused list without a selected row gives 0, so Enter goes on to the default button.
    return Is(window.Find(focus), ControlKind::List) && SelectedRow(window, focus) != 0 ? focus : 0;
}

// ---- The stack of open windows --------------------------------------------------------------

void WindowStack::Push(Window& window) {
    // A window already in the stack keeps its place; pushing it again does not raise it.
    if (std::find(windows_.begin(), windows_.end(), &window) == windows_.end()) windows_.push_back(&window);
}

void WindowStack::Remove(Window& window) {
    // Taken out of both lists, since the stack does not own its windows and must not keep a
    // pointer to one that may go away.
    std::erase(windows_, &window);
    std::erase(shown_, &window);
}

// Marks the windows pushed since the last call as shown and returns just those, lowest first, so a
// second call without a Push between returns nothing.
std::vector<Window*> WindowStack::ShowAll() {
    std::vector<Window*> appeared;
    for (Window* w : windows_) {
        if (IsShown(*w)) continue;
        shown_.push_back(w);
        appeared.push_back(w);
    }
    return appeared;
}

bool WindowStack::IsShown(const Window& window) const {
    return std::find(shown_.begin(), shown_.end(), &window) != shown_.end();
}

// Windows pushed but not yet shown by ShowAll are passed over, so this can differ from the last
// one pushed.
Window* WindowStack::Top() const {
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
        if (IsShown(**it)) return *it;
    }
    return nullptr;
}

Window* WindowStack::Below(const Window& window) const {
    Window* below = nullptr;
    for (Window* w : windows_) {
        if (w == &window) break;
        // Windows of other threads may lie between and are skipped. For a window not in the stack
        // the loop runs to the end and gives the last one of its thread.
        if (w->thread == window.thread) below = w;
    }
    return below;
}

Window* WindowStack::CentredOver(const Window& window) const {
    Window* below = Below(window);
    // If the window directly below is not shown yet, no deeper one is tried.
    return below && IsShown(*below) ? below : nullptr;
}

// ---- Text shown whole ------------------------------------------------------------------------

namespace {

// Below the growing prompt: it starts where the prompt ends, in the same container.
bool LiesBelow(const Control& control, const Control& prompt) {
    const ControlDef& c = *control.def;
    const ControlDef& p = *prompt.def;
    // Compared by the defined places, not the current ones, so growth already applied does not
    // change what counts as below.
    return &control != &prompt && control.parent == prompt.parent && c.y != Default && p.y != Default &&
           p.h != Default && c.y >= p.y + p.h;
}

}  // namespace

bool GrowToFit(Window& window, int prompt, int needed, int room) {
    Control* p = window.Find(prompt);
    if (!p || !p->def->grows || p->def->h == Default) return false;
    const int below = window.h - p->grown;  // the window as it would be without this growth
    // Growth is limited to what `room` leaves. A prompt defined 20 high that needs 50, in a window
    // 100 high with room for 120, grows by 20 instead of 30. If it later needs only 20, the window
    // goes back to 100.
    const int grown = std::clamp(needed - p->def->h, 0, std::max(0, room - below));
    if (grown == p->grown) return false;
    window.h = below + grown;
    p->grown = grown;
    return true;
}

int MovedDown(const Window& window, const Control& control) {
    int moved = 0;
    for (const Control& p : window.controls) {
        // Growths add up even for prompts side by side, which agrees with the window's height,
        // where each is added separately.
        if (p.grown > 0 && LiesBelow(control, p)) moved += p.grown;
    }
    return moved;
}

int HeightOf(const Control& control) {
    const ControlDef& d = *control.def;
    // The growth applies to a defined height only. Without one, buttons and entries get a standard
    // height and other kinds count as 0.
    if (d.h != Default) return d.h + control.grown;
    return d.kind == ControlKind::Button ? ButtonHeight : d.kind == ControlKind::Entry ? LineHeight : 0;
}

Area PlaceOf(const Window& window, const Control& control) {
    const ControlDef& d = *control.def;
    // A control without a defined y is never moved down, because LiesBelow does not count it.
    return Area{d.x == Default ? 0 : d.x, (d.y == Default ? 0 : d.y) + MovedDown(window, control),
                d.w == Default ? 0 : d.w, HeightOf(control)};
}

bool IsAlert(const Window& window) { return window.def && window.def->asks; }

}  // namespace rt::present
