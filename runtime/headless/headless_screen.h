// The headless screen: no pixels. A test (or a script) plays the user through a list of actions,
// answers message boxes from a queue, and reads back what the user would see.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "runtime/messagebox.h"
#include "runtime/presentation.h"
#include "runtime/screen.h"
#include "runtime/thread_safety.h"

namespace rt {

class HeadlessScreen : public Screen {
public:
    // One thing the user does (or a look the test takes) while `window` waits for input.
    using Action = std::function<void(HeadlessScreen& screen, Window& window)>;

    struct ShownBox {
        std::string text, caption, icon;
        ButtonSet buttons;
        ButtonCode defaultButton{}, answer{};
    };

    // The screen a window the definition leaves unplaced is centred on, in definition units.
    static constexpr present::Area ScreenArea{0, 0, 800, 600};
    // The rows a list shows at once, which its Page Up and Page Down step by.
    static constexpr int ListShownRows = 10;

    HeadlessScreen();            // installs itself as the process's screen
    ~HeadlessScreen() override;  // restores the built-in screen

    // Appends actions to the script; each runs when a window waits for input.
    HeadlessScreen& Then(Action action);
    HeadlessScreen& Play(std::vector<Action> actions);
    // Queues answers for the next message boxes; without one a box answers with its default.
    HeadlessScreen& Answer(ButtonCode button);
    std::size_t ActionsLeft() const;

    // Actions. The user reaches only what is shown and enabled (input's rule): an action on a
    // control that is not (a hidden control, one on a tab not selected) does nothing.
    static Action Press(int control);
    static Action Type(int entry, const std::string& text);     // focus, type, leave
    static Action SetText(int entry, const std::string& text);  // typed, not yet left
    static Action Leave(int entry);
    static Action Focus(int control);
    static Action Choose(int radio);
    static Action PickTab(int sheet, int tab);
    static Action CloseBox();
    static Action CloseAll();  // the close-every-window shortcut
    static Action Key(int control, int keycode);
    static Action Accelerator(char letter);  // Alt with the letter
    static Action Move(int x, int y);
    static Action Size(int w, int h);
    static Action Maximize(bool on = true);  // nothing for a window that offers no maximizing
    static Action Minimize(bool on = true);
    static Action Tab(int step = 1);  // Tab (1) or Shift+Tab (-1): the focus to the next stop
    static Action Enter();            // leaves the entry and presses the button Enter presses
    // A click on a list's row (from 1): the list takes the focus and the row is selected.
    static Action ClickRow(int list, int row);
    static Action DoubleClickRow(int list, int row);               // the click, then the row is activated
    static Action ListKey(present::ListKey key);                   // a key that moves the focused list's selection
    static Action Look(std::function<void(Window& window)> look);  // no event: a look at the window
    // For an action in which the user does nothing while another thread may hand the window an
    // event, or an outside descriptor it watches becomes readable: waits for one, at most `limit`,
    // in one wait with no wake-up while nothing comes. True: an event waits.
    bool AwaitEvent(Window& window, std::chrono::milliseconds limit);

    // What the user sees.
    static std::string Text(const Window& window, int control);  // entry text, label; "" for no control
    static bool Visible(const Window& window, int control);      // on a shown tab and not hidden
    static bool Enabled(const Window& window, int control);
    static bool ReadOnly(const Window& window, int control);  // an entry typing does not reach
    // An entry drawn as one the user does not type into.
    static bool LooksReadOnly(const Window& window, int control);
    // The control the focus is shown on: an option group's at its radio; 0 for none.
    static int Focused(const Window& window);
    // The reason an entry's text was refused, as shown below it ("" for none), and where, in
    // definition units: a character is as wide as a terminal's cell.
    static constexpr int UnitsPerCharacter = 4;
    struct ShownNote {
        std::string text;
        present::Span across;
        int y = 0;
    };
    static ShownNote RefusalNote(const Window& window, int entry);
    // Where a control is shown within its window, in definition units; empty for no control.
    static present::Area Place(const Window& window, int control);
    static int DefaultButton(const Window& window);  // the button Enter presses, 0 for none
    // The rows of a list control in query mode, cell by cell, as a real list would ask them.
    static std::vector<std::vector<std::string>> ListRows(const Window& window, int control);
    static int SelectedRow(const Window& window, int list);  // the row shown as selected, 0 for none

    // The windows as the screen shows them: they appear when the program first waits for input
    // (ShowWindows); the newest shown one is active, modal over the one below it.
    void ShowWindows();
    bool IsShown(const Window& window) const;
    Window* Active() const;                            // null for none
    Window* Below(const Window& window) const;         // the window it is modal over; null for none
    static present::Area Frame(const Window& window);  // where it stands, as large as shown, in units

    std::vector<ShownBox> Boxes() const;
    std::vector<std::string> OpenedCaptions() const;  // every window opened, in order
    int Beeps() const { return beeps_; }

    // Screen.
    void Opened(Window& window) override;
    void Closed(Window& window) override;
    void Changed(Window& window, int control) override;
    void WaitForInput(Window& window) override;
    void TakeInput(Window& window) override;  // one action of the script, when one is left
    ButtonCode MessageBox(const std::string& text, const std::string& caption, const std::string& icon,
                          ButtonSet buttons, ButtonCode defaultButton) override;
    void Wake() override;
    void Beep() override { ++beeps_; }

private:
    bool RunNext(Window& window);  // runs the script's next action; false when none is left

    mutable Mutex mutex_;
    std::vector<int> waiters_ GUARDED_BY(mutex_);  // the eventfd of each thread in AwaitEvent
    std::deque<Action> actions_ GUARDED_BY(mutex_);
    std::deque<ButtonCode> answers_ GUARDED_BY(mutex_);
    std::vector<ShownBox> boxes_ GUARDED_BY(mutex_);
    std::vector<std::string> opened_ GUARDED_BY(mutex_);
    present::WindowStack stack_ GUARDED_BY(mutex_);
    int beeps_ = 0;
};

}  // namespace rt
