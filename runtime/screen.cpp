#include "runtime/screen.h"

#include <atomic>

namespace rt {
namespace {

// The screen of a program that nobody plays: every window closes as soon as it waits for input,
// every message box answers with its default button.
class NoUserScreen final : public Screen {
public:
    void Opened(Window&) override {}
    void Closed(Window&) override {}
    void Changed(Window&, int) override {}
    void WaitForInput(Window& window) override { input::CloseUnattended(window, 1); }
    ButtonCode MessageBox(const std::string&, const std::string&, const std::string&, ButtonSet,
                          ButtonCode defaultButton) override {
        return defaultButton;
    }
};

NoUserScreen noUser;
std::atomic<Screen*> current{&noUser};

}  // namespace

Screen& CurrentScreen() { return *current.load(); }
void SetScreen(Screen* screen) { current.store(screen ? screen : &noUser); }

}  // namespace rt
