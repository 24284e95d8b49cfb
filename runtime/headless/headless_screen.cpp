/*
 * Plays windows without a display by feeding queued actions into them through the input functions
 * and answering the runtime's calls from its own records. Constructing the object installs it; a
 * window then passes through Opened, WaitForInput or TakeInput, and Closed, and RunNext takes the
 * script's actions in the order they were queued. The static queries read the window directly and
 * keep no copy of it. mutex_ guards the script, the answers, the records and the window stack, and
 * is released before an action or an input function runs, since these may call back into the
 * screen. AwaitEvent and Wake let one thread wait for what another hands its window.
 */
#include "runtime/headless/headless_screen.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "runtime/presentation.h"
#include "runtime/quit.h"
#include "runtime/window.h"

namespace rt {

HeadlessScreen::HeadlessScreen() { SetScreen(this); }
HeadlessScreen::~HeadlessScreen() {
    // Only the screen still installed is taken out, so one installed later stays in place when
    // this object goes.
    if (&CurrentScreen() == this) SetScreen(nullptr);
}

HeadlessScreen& HeadlessScreen::Then(Action action) {
    MutexLock guard(mutex_);
    actions_.push_back(std::move(action));
    return *this;
}

HeadlessScreen& HeadlessScreen::Play(std::vector<Action> actions) {
    // Then locks for each action, so no lock is taken here; actions queued by another thread may
    // land between these.
    for (Action& a : actions) Then(std::move(a));
    return *this;
}

HeadlessScreen& HeadlessScreen::Answer(ButtonCode button) {
    MutexLock guard(mutex_);
    answers_.push_back(button);
    return *this;
}

std::size_t HeadlessScreen::ActionsLeft() const {
    MutexLock guard(mutex_);
    return actions_.size();
}

HeadlessScreen::Action HeadlessScreen::Press(int control) {
    return [control](HeadlessScreen&, Window& w) { input::Press(w, control); };
}
HeadlessScreen::Action HeadlessScreen::Type(int entry, const std::string& text) {
    return [entry, text](HeadlessScreen&, Window& w) {
        input::Focus(w, entry);
        input::SetText(w, entry, text);
        input::Leave(w, entry);
    };
}
HeadlessScreen::Action HeadlessScreen::SetText(int entry, const std::string& text) {
    return [entry, text](HeadlessScreen&, Window& w) { input::SetText(w, entry, text); };
}
HeadlessScreen::Action HeadlessScreen::Leave(int entry) {
    return [entry](HeadlessScreen&, Window& w) { input::Leave(w, entry); };
}
HeadlessScreen::Action HeadlessScreen::Focus(int control) {
    return [control](HeadlessScreen&, Window& w) { input::Focus(w, control); };
}
HeadlessScreen::Action HeadlessScreen::Choose(int radio) {
    return [radio](HeadlessScreen&, Window& w) { input::ChooseRadio(w, radio); };
}
HeadlessScreen::Action HeadlessScreen::PickTab(int sheet, int tab) {
    return [sheet, tab](HeadlessScreen&, Window& w) { input::PickTab(w, sheet, tab); };
}
HeadlessScreen::Action HeadlessScreen::CloseBox() {
    return [](HeadlessScreen&, Window& w) { input::CloseBox(w); };
}

HeadlessScreen::Action HeadlessScreen::CloseAll() {
    return [](HeadlessScreen&, Window& w) { input::CloseAll(w); };
}
HeadlessScreen::Action HeadlessScreen::Key(int control, int keycode) {
    return [control, keycode](HeadlessScreen&, Window& w) { input::Key(w, control, keycode); };
}
HeadlessScreen::Action HeadlessScreen::Accelerator(char letter) {
    return [letter](HeadlessScreen&, Window& w) { input::Accelerator(w, letter); };
}
HeadlessScreen::Action HeadlessScreen::Move(int x, int y) {
    return [x, y](HeadlessScreen&, Window& w) { input::Moved(w, x, y); };
}
HeadlessScreen::Action HeadlessScreen::Size(int width, int height) {
    return [width, height](HeadlessScreen&, Window& w) { input::Sized(w, width, height); };
}
HeadlessScreen::Action HeadlessScreen::Maximize(bool on) {
    // Only a window that offers maximizing is maximized by the user.
    return [on](HeadlessScreen&, Window& w) {
        // Turning maximizing off is passed on without the check.
        if (!on || present::Maximizable(w)) input::Maximized(w, on);
    };
}
HeadlessScreen::Action HeadlessScreen::Minimize(bool on) {
    return [on](HeadlessScreen&, Window& w) { input::Minimized(w, on); };
}
HeadlessScreen::Action HeadlessScreen::Tab(int step) {
    return [step](HeadlessScreen&, Window& w) {
        // NextStop picks the stop and GroupFocus the control in it that takes the focus; 0 means
        // there is none, and the focus stays where it is.
        if (const int to = present::GroupFocus(w, present::NextStop(w, step)); to != 0) input::Focus(w, to);
    };
}
HeadlessScreen::Action HeadlessScreen::Enter() {
    return [](HeadlessScreen&, Window& w) { input::Enter(w); };
}
HeadlessScreen::Action HeadlessScreen::ClickRow(int list, int row) {
    return [list, row](HeadlessScreen&, Window& w) {
        input::Focus(w, list);
        input::SelectRow(w, list, row);
    };
}
HeadlessScreen::Action HeadlessScreen::DoubleClickRow(int list, int row) {
    return [list, row](HeadlessScreen& screen, Window& w) {
        // The click is built and run at once within this action, so the row is selected before the
        // list is activated and no other scripted step comes between.
        ClickRow(list, row)(screen, w);
        input::Activate(w, list);
    };
}
HeadlessScreen::Action HeadlessScreen::ListKey(present::ListKey key) {
    return [key](HeadlessScreen&, Window& w) {
        // The list is looked up when the action runs, not when it is scripted, so the key goes to
        // whatever holds the focus by then; on anything but a list it does nothing.
        const int list = present::FocusedStop(w);
        if (const Control* c = w.Find(list); c && c->def->kind == ControlKind::List)
            input::SelectRow(w, list, present::RowAfterKey(w, list, key, ListShownRows));
    };
}
HeadlessScreen::Action HeadlessScreen::Look(std::function<void(Window&)> look) {
    return [look = std::move(look)](HeadlessScreen&, Window& w) { look(w); };
}

bool HeadlessScreen::AwaitEvent(Window& window, std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    // Each waiting thread has an eventfd of its own, which Wake counts up, and waits on it in the
    // one wait with its windows' outside descriptors.
    struct WakeFd {
        int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        ~WakeFd() {
            if (fd >= 0) ::close(fd);
        }
    };
    // One descriptor per thread, made at its first wait, reused by later ones and closed when the
    // thread ends.
    thread_local const WakeFd wakeFd;
    const int woken = wakeFd.fd;
    const Clock::time_point deadline = Clock::now() + limit;
    {
        // Registered before the queue is first looked at: an event that comes just after that look
        // then finds this thread in waiters_, and its Wake ends the poll. Registered later, that
        // Wake would be missed and the wait could last to its limit.
        MutexLock guard(mutex_);
        waiters_.push_back(woken);
    }
    bool got = false;
    for (;;) {
        // The queue is checked before the time, so an event already there gives true even with a
        // limit of 0.
        if ((got = !window.queue.empty())) break;
        // Rounded up, so that the wait does not end early: with 0.4 ms left the poll gets 1 ms,
        // where cutting off would give 0 and leave the loop before the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || !window.open) break;
        pollfd own[] = {{woken, POLLIN, 0}};
        if (PollWithDescriptors(own, static_cast<int>(left)) < 0 && errno != EINTR) break;
        if (own[0].revents & POLLIN) {
            // One read sets the counter back to zero however many wakes it holds; left unread, it
            // would make every later poll return at once. A wake may be meant for another window
            // or be left from an earlier wait, so the loop looks at the queue again and does not
            // take it as an event.
            eventfd_t count;
            eventfd_read(woken, &count);
        }
    }
    MutexLock guard(mutex_);
    std::erase(waiters_, woken);
    return got;
}

void HeadlessScreen::Wake() {
    MutexLock guard(mutex_);
    // A wake names no window, so every waiting thread is woken and checks its own queue. Writing
    // under the lock keeps each descriptor valid, since a thread must take the same lock to leave
    // the list before it can end and close its own.
    for (int waiter : waiters_) eventfd_write(waiter, 1);
}

std::string HeadlessScreen::Text(const Window& window, int control) {
    const Control* c = window.Find(control);
    return c ? c->shown : "";
}

bool HeadlessScreen::Visible(const Window& window, int control) { return present::Shown(window, control); }

bool HeadlessScreen::Enabled(const Window& window, int control) {
    const Control* c = window.Find(control);
    return c && c->enabled;
}

bool HeadlessScreen::ReadOnly(const Window& window, int control) {
    const Control* c = window.Find(control);
    return c && present::ReadOnly(window, *c);
}

bool HeadlessScreen::LooksReadOnly(const Window& window, int control) {
    const Control* c = window.Find(control);
    return c && present::PresentsReadOnly(window, *c);
}

int HeadlessScreen::Focused(const Window& window) { return present::GroupFocus(window, present::FocusedStop(window)); }

HeadlessScreen::ShownNote HeadlessScreen::RefusalNote(const Window& window, int entry) {
    const Control* c = window.Find(entry);
    if (!c || !present::Refused(*c) || !present::Shown(window, *c)) return {};
    // The note starts at the field's lower edge: a field at y 20 with height 10 has its note at y
    // 30. How far it reaches across is bounded by the frame's width, which is the whole screen's
    // when maximized.
    const present::Area field = present::PlaceOf(window, *c);
    return {c->refusal,
            present::RefusalNoteSpan(field.x, Frame(window).w, present::RefusalNoteChars * UnitsPerCharacter),
            field.y + field.h};
}

present::Area HeadlessScreen::Place(const Window& window, int control) {
    const Control* c = window.Find(control);
    return c ? present::PlaceOf(window, *c) : present::Area{};
}

int HeadlessScreen::DefaultButton(const Window& window) { return present::DefaultButton(window); }

std::vector<std::vector<std::string>> HeadlessScreen::ListRows(const Window& window, int control) {
    std::vector<std::vector<std::string>> rows;
    const int count = present::ListRowCount(window, control), columns = present::ListColumnCount(window, control);
    // Rows and columns count from 1 in the list functions but from 0 in the result, so the cell at
    // row 1, column 1 is rows[0][0].
    for (int r = 1; r <= count; ++r) {
        std::vector<std::string> row;
        for (int col = 1; col <= columns; ++col) row.push_back(present::ListCell(window, control, r, col));
        rows.push_back(std::move(row));
    }
    return rows;
}

int HeadlessScreen::SelectedRow(const Window& window, int list) { return present::SelectedRow(window, list); }

std::vector<HeadlessScreen::ShownBox> HeadlessScreen::Boxes() const {
    MutexLock guard(mutex_);
    return boxes_;
}

std::vector<std::string> HeadlessScreen::OpenedCaptions() const {
    MutexLock guard(mutex_);
    return opened_;
}

// Records the caption as it is at opening and puts the window on the stack before asking what it
// is centred over. With no window to centre over, the screen area takes that part. A window the
// runtime does not place keeps its own position.
void HeadlessScreen::Opened(Window& window) {
    const Window* over = nullptr;
    {
        MutexLock guard(mutex_);
        opened_.push_back(window.caption);
        stack_.Push(window);
        over = stack_.CentredOver(window);
    }
    if (!present::PlacedByRuntime(window)) return;
    const present::Area placed = present::RuntimePlacement(window.w, window.h,
                                                           over ? present::AreaOf(*over) : ScreenArea, ScreenArea);
    input::Moved(window, placed.x, placed.y);
}

void HeadlessScreen::ShowWindows() {
    std::vector<Window*> appeared;
    {
        MutexLock guard(mutex_);
        appeared = stack_.ShowAll();
    }
    // The windows are collected under the lock and told after it is released, so a handler reached
    // from Drawn can use this screen.
    for (Window* w : appeared) input::Drawn(*w);
}

bool HeadlessScreen::IsShown(const Window& window) const {
    MutexLock guard(mutex_);
    return stack_.IsShown(window);
}

Window* HeadlessScreen::Active() const {
    MutexLock guard(mutex_);
    return stack_.Top();
}

Window* HeadlessScreen::Below(const Window& window) const {
    MutexLock guard(mutex_);
    return stack_.Below(window);
}

present::Area HeadlessScreen::Frame(const Window& window) {
    // A maximized window covers the screen whatever its own x, y and size say.
    if (window.maximized) return ScreenArea;
    const present::Area size = present::ShownSize(window);
    return present::Area{window.x, window.y, size.w, size.h};
}

void HeadlessScreen::Closed(Window& window) {
    MutexLock guard(mutex_);
    stack_.Remove(window);
}
// Nothing to redraw: the queries read the window's present state each time they are called.
void HeadlessScreen::Changed(Window&, int) {}

bool HeadlessScreen::RunNext(Window& window) {
    Action next;
    {
        // The action leaves the queue before it runs, and runs unlocked. It may therefore queue
        // more actions, or open a window that waits in turn: that inner wait goes on with the next
        // action and does not repeat this one.
        MutexLock guard(mutex_);
        if (actions_.empty()) return false;
        next = std::move(actions_.front());
        actions_.pop_front();
    }
    next(*this, window);
    return true;
}

// The conditions are tested before each action, so none is used up once the window has an event.
// With three actions of which the second queues an event, the third stays for the next wait,
// perhaps another window's.
void HeadlessScreen::WaitForInput(Window& window) {
    ShowWindows();
    // Run actions until one of them gives the window an event or the program is asked to end;
    // with none left, close the window.
    while (window.open && window.queue.empty() && !quit::Requested() && RunNext(window)) {
    }
    if (!window.open || !window.queue.empty() || quit::Requested()) return;  // the core ends it
    // A window that refuses a few closes is closed regardless, so that no test can hang.
    input::CloseUnattended(window, 3);
}

void HeadlessScreen::TakeInput(Window& window) {
    // At most one action runs, and an empty script changes nothing here: unlike WaitForInput, this
    // does not close the window.
    ShowWindows();
    // The user's next step comes in between the events that keep coming.
    if (window.open && !quit::Requested()) RunNext(window);
}

ButtonCode HeadlessScreen::MessageBox(const std::string& text, const std::string& caption, const std::string& icon,
                                      ButtonSet buttons, ButtonCode defaultButton) {
    MutexLock guard(mutex_);
    // Returns at once, and the answer is not checked against `buttons`. With one answer queued and
    // two boxes shown, the first takes it and the second gets its default; both are recorded with
    // the answer given.
    ButtonCode answer = defaultButton;
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    boxes_.push_back({text, caption, icon, buttons, defaultButton, answer});
    return answer;
}

}  // namespace rt
