// The presentation cases on the headless screen, which nearly every other test plays the user on.
#include <gtest/gtest.h>

#include "presentation_cases.h"
#include "runtime/headless/headless_screen.h"
#include "runtime/presentation.h"

namespace {

using H = rt::HeadlessScreen;

class HeadlessProbe : public presentation::Probe {
public:
    void Show() override {}
    bool Shown(rt::Window& window, int control) override { return H::Visible(window, control); }
    void Tab(rt::Window& window, int step) override { H::Tab(step)(screen_, window); }
    int Focus(rt::Window& window) override { return window.focus; }
    void Enter(rt::Window& window) override { H::Enter()(screen_, window); }
    void Type(rt::Window& window, const std::string& text) override {
        H::SetText(rt::present::FocusedStop(window), text)(screen_, window);
    }

    bool LooksReadOnly(rt::Window& window, int entry) override {
        const rt::Control* c = window.Find(entry);
        return c && rt::present::PresentsReadOnly(window, *c);
    }
    void ClickRow(rt::Window& window, int list, int row) override { H::ClickRow(list, row)(screen_, window); }
    void ListKey(rt::Window& window, rt::present::ListKey key) override { H::ListKey(key)(screen_, window); }
    int SelectedRow(rt::Window& window, int list) override { return H::SelectedRow(window, list); }

private:
    H screen_;
};

TEST(Presentation, TheHeadlessScreenAnswersEveryCase) {
    HeadlessProbe probe;
    for (const std::string& failure : presentation::Run(probe, "headless")) ADD_FAILURE() << failure;
}

}  // namespace
