// Every action has a key each supported TERM can send: what a terminal of that kind sends for
// Shift+Tab and for moving a window reaches the window, whether or not the TERM's description
// knows the sequence.
#include <cctype>

#include "../presentation_cases.h"
#include "runtime/terminal/cells.h"
#include "typed_terminal.h"

namespace {

struct Sent {
    std::string term, backTab, move, right;
};

std::ostream& operator<<(std::ostream& out, const Sent& s) { return out << s.term; }

class TerminalKeys : public TerminalTest, public ::testing::WithParamInterface<Sent> {
protected:
    std::string TermName() const override { return GetParam().term; }
};

// 1 entry, 2 entry, 3 button; placed by the definition, so that a move shows in its position.
const rt::WindowDef& KeysWindow() {
    static const rt::WindowDef def = [] {
        using namespace presentation;
        rt::WindowDef d = Window({Entry(10, 10), Entry(10, 30), Button("Ok", 60, 50)}, 40, 40);
        d.module = "keys";
        d.label = "W";
        return d;
    }();
    return def;
}

TEST_P(TerminalKeys, ShiftTabAndTheMoveKeyReachTheWindow) {
    const Sent& sent = GetParam();
    rt::RegisterWindowDefinition(KeysWindow());
    int32_t a = 0, b = 0;
    rt::OwnedWindow w(rt::pwopen("keys", "W", {rt::Binding(a), rt::Binding(b)}));
    rt::OPENwindow(w.get());
    rt::SELECT(1);
    rt::QueuedEvent e;
    while (w->queue.Pop(e)) {  // the opening's events: what follows waits for the keys' own
    }
    screen->Then(sent.backTab);
    screen->WaitForInput(*w);  // until the focus move is queued
    EXPECT_EQ(w->focus, 3) << "Shift+Tab from the first stop wraps to the last";

    while (w->queue.Pop(e)) {
    }
    screen->Then(sent.move).Then(sent.right).Then(keys::Escape).Then(keys::Escape);
    screen->WaitForInput(*w);  // until the second Escape asks to close
    EXPECT_EQ(w->x, 40 + rt::terminal::UnitsPerColumn) << "moved one column right";
    EXPECT_EQ(w->y, 40);
    ASSERT_TRUE(w->queue.Pop(e));
    EXPECT_EQ(e.event, rt::Event::EventCloseWindow) << "the first Escape ended the move, the second is the close box";
}

INSTANTIATE_TEST_SUITE_P(
    Terms, TerminalKeys,
    ::testing::Values(Sent{"xterm-256color", "\x1b[Z", "\x1b[18~", "\x1bOC"},
                      Sent{"tmux-256color", "\x1b[Z", "\x1b[18~", "\x1b[C"},
                      Sent{"linux", "\x1b\t", "\x1b[18~", "\x1b[C"},   // the console's own Shift+Tab
                      Sent{"linux", "\x1b[Z", "\x14", "\x1b[C"},       // under a multiplexer; Ctrl+T moves
                      Sent{"vt100", "\x1b[Z", "\x14", "\x1bOC"},       // no F7 on the keyboard: Ctrl+T
                      Sent{"vt100", "\x1b[Z", "\x1b[18~", "\x1bOC"}),  // a newer keyboard's F7
    [](const ::testing::TestParamInfo<Sent>& row) {
        std::string name = row.param.term + "_" + std::to_string(row.index);
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// Mouse reports as the terminal sends them after Escape; anything malformed is no report at all.
TEST(TerminalMouseReports, ReadAsPressDragAndReleaseOfTheFirstButton) {
    using Kind = rt::terminal::MouseReport::Kind;
    const struct {
        std::u32string after;
        Kind kind;
        int x, y;
    } cases[] = {
        {U"[<0;10;5M", Kind::Press, 9, 4},        {U"[<32;11;5M", Kind::Drag, 10, 4},
        {U"[<0;300;40m", Kind::Release, 299, 39},  // past the old reports' column 223
        {U"[<64;1;1M", Kind::None, 0, 0},          // the wheel
        {U"[<2;1;1M", Kind::None, 0, 0},           // another button
        {U"[<0;0;5M", Kind::None, 0, 0},          {U"[<0;;5M", Kind::None, 0, 0},
        {U"[<0;1;2;3M", Kind::None, 0, 0},        {U"[<0;1;2", Kind::None, 0, 0},
        {U"[<0;1x;2M", Kind::None, 0, 0},         {U"[<0;1234567;2M", Kind::None, 0, 0},
        {U"[0;1;2M", Kind::None, 0, 0},
    };
    for (const auto& c : cases) {
        const rt::terminal::MouseReport r = rt::terminal::FromMouseReport(c.after);
        const std::string shown(c.after.begin(), c.after.end());
        EXPECT_EQ(r.kind, c.kind) << shown;
        if (c.kind != Kind::None) {
            EXPECT_TRUE(r.x == c.x && r.y == c.y) << shown << ": " << r.x << "," << r.y;
        }
    }
}

}  // namespace
