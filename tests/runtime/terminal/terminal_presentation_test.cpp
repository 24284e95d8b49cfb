// The presentation cases on the terminal screen: keys as the terminal reads them, and the frame it
// draws read back.
#include "../presentation_cases.h"
#include "typed_terminal.h"

namespace {

using rt::terminal::Key;
using rt::terminal::KeyPress;

class TerminalProbe : public presentation::Probe {
public:
    explicit TerminalProbe(TypedTerminal& screen) : screen_(screen) {}
    void Show() override { screen_.ShowWindows(); }
    // A prompt is shown when its text is on the terminal.
    bool Shown(rt::Window& window, int control) override {
        screen_.Redraw();
        const rt::Control* c = window.Find(control);
        return c && screen_.Shown().Has(c->shown);
    }
    void Tab(rt::Window&, int step) override { screen_.Key(KeyPress{step > 0 ? Key::Tab : Key::BackTab}); }
    int Focus(rt::Window& window) override { return window.focus; }
    void Enter(rt::Window&) override { screen_.Key(KeyPress{Key::Enter}); }
    void Type(rt::Window&, const std::string& text) override {
        for (char ch : text) screen_.Key(KeyPress{Key::Character, ch});
    }

private:
    TypedTerminal& screen_;
};

TEST_F(TerminalTest, TheTerminalAnswersEveryPresentationCase) {
    TerminalProbe probe(*screen);
    for (const std::string& failure : presentation::Run(probe, "terminal")) ADD_FAILURE() << failure;
}

}  // namespace
