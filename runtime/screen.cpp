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
    void WaitForInput(Window& window) override {
        // One close request; a window that refuses it is closed regardless.
        thread_local const Window* asked = nullptr;
        if (asked == &window) {
            asked = nullptr;
            input::ForceClose(window);
            return;
        }
        asked = &window;
        input::CloseBox(window);
    }
    int MessageBox(const std::string&, const std::string&, const std::string&, int, int defaultButton) override {
        return defaultButton;
    }
};

NoUserScreen noUser;
std::atomic<Screen*> current{&noUser};

}  // namespace

Screen& CurrentScreen() { return *current.load(); }
void SetScreen(Screen* screen) { current.store(screen ? screen : &noUser); }

}  // namespace rt
