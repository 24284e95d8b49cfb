// Windows as the terminal shows them to keys: those beneath the active one drawn as they are while
// keys go to the top window, and drawn again whenever one of them changes, moves, or comes to the
// top; the arrows on a sheet stepping only to tabs the user reaches.
#include "../presentation_cases.h"
#include "runtime/terminal/cells.h"
#include "typed_terminal.h"

namespace {

// A window of one button at the left, and one of one entry placed clear of that button.
const rt::WindowDef& Beneath() {
    static const rt::WindowDef def = [] {
        rt::WindowDef d = presentation::Window({presentation::Button("Alpha", 10, 10)}, 0, 0);
        d.module = "beneath";
        d.label = "LOW";
        return d;
    }();
    return def;
}
const rt::WindowDef& OnTop() {
    static const rt::WindowDef def = [] {
        rt::WindowDef d = presentation::Window({presentation::Entry(10, 10)}, 40 * rt::terminal::UnitsPerColumn, 40);
        d.module = "beneath";
        d.label = "TOP";
        return d;
    }();
    return def;
}

TEST_F(TerminalTest, WindowsBeneathShowEveryChangeWhileKeysGoToTheTopOne) {
    rt::RegisterWindowDefinition(Beneath());
    rt::RegisterWindowDefinition(OnTop());
    int32_t value = 0;
    rt::OwnedWindow low(rt::pwopen("beneath", "LOW", {}));
    rt::OPENwindow(low.get());
    screen->ShowWindows();
    rt::OwnedWindow top(rt::pwopen("beneath", "TOP", {rt::Binding(value)}));
    rt::OPENwindow(top.get());
    screen->ShowWindows();
    rt::SELECT(1);

    auto type = [&](char digit) {
        screen->Key(rt::terminal::KeyPress{rt::terminal::Key::Character, digit});
        screen->Redraw();
        return screen->Shown();
    };
    screen->Redraw();
    const int column = screen->Shown().ColumnOf("Alpha");
    ASSERT_GE(column, 0) << screen->Shown().All();
    EXPECT_TRUE(type('1').Has("Alpha"));

    rt::SetPropS(low.get(), rt::PropText, "Omega", 1);
    Frame frame = type('2');
    EXPECT_TRUE(frame.Has("Omega") && !frame.Has("Alpha")) << frame.All();

    rt::SetPropS(low.get(), rt::PropXPos, std::to_string(2 * rt::terminal::UnitsPerColumn));
    frame = type('3');
    EXPECT_EQ(frame.ColumnOf("Omega"), column + 2) << frame.All();
    EXPECT_TRUE(frame.Has("123")) << "the keys reached the top window:\n" << frame.All();

    rt::CLOSEwindow(top.get());
    screen->Redraw();
    frame = screen->Shown();
    EXPECT_TRUE(frame.Has("Omega") && !frame.Has("123")) << frame.All();
}

// The arrow keys on a sheet step to the next tab the user can reach, passing over one hidden and
// one disabled; where none lies that way the selected tab stays.
TEST_F(TerminalTest, TheArrowsOnASheetPassOverTabsTheUserCannotReach) {
    using rt::ControlKind;
    rt::WindowDef def = presentation::Window(
        {{.name = "?S", .kind = ControlKind::Sheet, .x = 4, .y = 4, .w = 200, .h = 60},
         {.name = "?T1", .kind = ControlKind::Tab, .text = "One", .parent = 1},
         {.name = "?T2", .kind = ControlKind::Tab, .text = "Two", .parent = 1},
         {.name = "?T3", .kind = ControlKind::Tab, .text = "Three", .parent = 1},
         {.name = "?T4", .kind = ControlKind::Tab, .text = "Four", .parent = 1},
         presentation::Button("Ok", 10, 80)});
    def.module = "tabs";
    def.label = "SHEET";
    rt::RegisterWindowDefinition(def);
    rt::OwnedWindow w(rt::pwopen("tabs", "SHEET", {}));
    rt::OPENwindow(w.get());
    rt::HIDE(3);
    rt::DISABLE(4);
    screen->ShowWindows();
    rt::SELECT(1);
    auto press = [&](rt::terminal::Key key) {
        screen->Key(rt::terminal::KeyPress{key});
        return rt::CHOICE(1);
    };
    EXPECT_EQ(press(rt::terminal::Key::Right), 4);
    EXPECT_EQ(press(rt::terminal::Key::Right), 4) << "no tab beyond the last";
    EXPECT_EQ(press(rt::terminal::Key::Left), 1);
    rt::ENABLE(4);
    EXPECT_EQ(press(rt::terminal::Key::Right), 3) << "the tab enabled again is reached";
    rt::CLOSEwindow(w.get());
}

}  // namespace
