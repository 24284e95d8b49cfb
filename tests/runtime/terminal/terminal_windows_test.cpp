// Windows beneath the active one: drawn as they are while keys go to the top window, and drawn
// again whenever one of them changes, moves, or comes to the top.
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

}  // namespace
