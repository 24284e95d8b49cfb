// The Qt screen: real windows for the runtime. The core tells it what to show; its widgets tell
// the core what the user did. Waiting for input runs Qt's event processing.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QMetaObject>
#include <QPointer>
#include <QSocketNotifier>
#include <memory>
#include <unordered_map>
#include <vector>

#include "runtime/presentation.h"
#include "runtime/screen.h"

class QAbstractEventDispatcher;
class QWidget;

namespace rt::qt {

class HeldKeys;
class QtWindow;

class QtScreen : public Screen {
public:
    QtScreen();            // needs a QApplication; installs itself as the process's screen
    ~QtScreen() override;  // restores the built-in screen

    // What is on the screen, for the program's driver and for tests.
    QWidget* WindowWidget(const Window& window) const;  // null for a window not shown
    QWidget* ControlWidget(const Window& window, int control) const;
    Window* Waiting() const { return waiting_; }  // the window input is awaited for
    // The windows appear once the program has placed them, oldest first, so each is over the one below.
    void ShowWindows();

    void Opened(Window& window) override;
    void Closed(Window& window) override;
    void Changed(Window& window, int control) override;
    void WaitForInput(Window& window) override;
    void TakeInput(Window& window) override;  // Qt's pending events, without waiting
    void Wake() override;
    void DescriptorsChanged(Window& window) override;  // a notifier for each, enabled while armed
    ButtonCode MessageBox(const std::string& text, const std::string& caption, const std::string& icon,
                          ButtonSet buttons, ButtonCode defaultButton) override;
    void Beep() override;
    void SetCursor(int cursor) override;

private:
    // Tells the screen of a native window destroyed from outside (xdotool windowclose): X says so
    // only to the window's own client, by a DestroyNotify.
    class NativeWindowWatch : public QAbstractNativeEventFilter {
    public:
        explicit NativeWindowWatch(QtScreen& screen) : screen_(screen) {}
        bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

    private:
        QtScreen& screen_;
    };

    QtWindow* Of(const Window& window) const { return windows_.Of(window); }
    QWidget* Topmost() const;              // the newest window on the screen, null when there is none
    void ShowWindowsWith(Window& window);  // ShowWindows, `window` among them (on this screen first)

    present::WindowStack stack_;             // open windows
    ScreenWindows<QtWindow> windows_;        // each open window's widget
    std::vector<const Window*> unattended_;  // open windows whose native window is gone
    // The outside descriptors of each window (WatchDescriptor), waited on in Qt's own wait.
    std::unordered_map<const Window*, std::vector<std::unique_ptr<QSocketNotifier>>> notifiers_;
    std::unique_ptr<NativeWindowWatch> nativeWatch_;
    std::unique_ptr<HeldKeys> heldKeys_;  // keys typed ahead of the program (X only)
    Window* waiting_ = nullptr;
    std::size_t queuedBefore_ = 0;  // the waiting window's events as this round of Qt's events began
    QMetaObject::Connection focus_;
    std::unique_ptr<QSocketNotifier> quitWake_;       // wakes the wait when a quit is requested
    QAbstractEventDispatcher* dispatcher_ = nullptr;  // the GUI thread's, which Wake interrupts
    bool busy_ = false;
};

}  // namespace rt::qt
