#include "runtime/qt/qt_screen.h"

#include <unistd.h>
#include <xcb/xcb.h>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <algorithm>

#include "runtime/qt/held_keys.h"
#include "runtime/qt/message_box.h"
#include "runtime/qt/qt_window.h"
#include "runtime/quit.h"

namespace rt::qt {

QtScreen::QtScreen() {
    focus_ = QObject::connect(qApp, &QApplication::focusChanged, [](QWidget*, QWidget* now) {
        if (auto* w = now ? qobject_cast<QtWindow*>(now->window()) : nullptr) w->ReportFocus(now);
    });
    if (int fd = quit::WakeFd(); fd >= 0) {
        quitWake_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(quitWake_.get(), &QSocketNotifier::activated, [fd] {
            char bytes[64];
            while (read(fd, bytes, sizeof bytes) > 0) {
            }
            // A message box open at the quit answers as any close does; the wait then returns.
            CloseMessageBoxes();
        });
    }
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        nativeWatch_ = std::make_unique<NativeWindowWatch>(*this);
        qApp->installNativeEventFilter(nativeWatch_.get());
        // Busy once the user's input in this round of Qt's events gave the waiting window an event:
        // the events other threads keep handing over (a flood) hold no key back.
        heldKeys_ = std::make_unique<HeldKeys>([this] { return waiting_ && waiting_->queue.size() > queuedBefore_; });
        qApp->installNativeEventFilter(heldKeys_.get());
    }
    dispatcher_ = QAbstractEventDispatcher::instance();
    SetScreen(this);
}

bool QtScreen::NativeWindowWatch::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY) return false;
    const xcb_window_t destroyed = static_cast<const xcb_destroy_notify_event_t*>(message)->window;
    // Qt's own destruction of a window comes after the window was detached, or gave it a new one.
    for (Window* core : screen_.stack_.Windows()) {
        QtWindow* w = screen_.Of(*core);
        if (!w || !w->Core() || w->internalWinId() != destroyed) continue;
        screen_.unattended_.push_back(core);
        // Hidden at once, so that it blocks the window below no longer: the window manager has
        // already given that one the keyboard, and the focus and keys that follow in this batch
        // of events, before the core closes this window, would be dropped by a modal window
        // that is no longer there. The core receives them once it has closed this window.
        w->hide();
    }
    return false;
}

QtScreen::~QtScreen() {
    if (&CurrentScreen() == this) SetScreen(nullptr);
    QObject::disconnect(focus_);
    if (busy_) QApplication::restoreOverrideCursor();
}

QWidget* QtScreen::WindowWidget(const Window& window) const { return Of(window); }

QWidget* QtScreen::ControlWidget(const Window& window, int control) const {
    QtWindow* w = Of(window);
    return w ? w->ControlWidget(control) : nullptr;
}

QWidget* QtScreen::Topmost() const {
    Window* top = stack_.Top();
    return top ? Of(*top) : nullptr;
}

void QtScreen::Opened(Window& window) {
    stack_.Push(window);
    const Window* below = stack_.Below(window);
    const Window* over = stack_.CentredOver(window);
    windows_.Add(window, std::make_unique<QtWindow>(window, below ? Of(*below) : nullptr, over ? Of(*over) : nullptr));
}

void QtScreen::Closed(Window& window) {
    std::erase(unattended_, &window);
    notifiers_.erase(&window);
    std::unique_ptr<QtWindow> w = windows_.Take(window);
    if (!w) return;
    w->Detach();
    w->hide();
    // Deleted once Qt is back in its event processing: the close may come from one of its handlers.
    w.release()->deleteLater();
    stack_.Remove(window);
    // The window it was modal over takes the keyboard again.
    if (QWidget* below = Topmost()) below->activateWindow();
}

void QtScreen::Changed(Window& window, int control) {
    if (QtWindow* w = Of(window)) w->Apply(control);
}

void QtScreen::ShowWindows() {
    for (Window* w : stack_.ShowAll()) Of(*w)->ShowOnScreen();
}

void QtScreen::ShowWindowsWith(Window& window) {
    if (!Of(window) && window.open) Opened(window);
    ShowWindows();
}

void QtScreen::WaitForInput(Window& window) {
    ShowWindowsWith(window);
    Window* outer = waiting_;
    const std::size_t outerQueued = queuedBefore_;
    waiting_ = &window;
    queuedBefore_ = 0;
    if (heldKeys_) heldKeys_->Release();  // typed while the program was busy: for this window now
    while (window.open && window.queue.empty() && !quit::Requested()) {
        // No input reaches a window without its native window: closed by the one rule, as the
        // close box would, and regardless once its handlers refused.
        if (std::find(unattended_.begin(), unattended_.end(), &window) != unattended_.end()) {
            input::CloseUnattended(window, 1);
            continue;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    waiting_ = outer;
    queuedBefore_ = outerQueued;
}

void QtScreen::TakeInput(Window& window) {
    // A window whose queue never ran empty is shown now, so that it is seen and takes input.
    ShowWindowsWith(window);
    Window* outer = waiting_;
    const std::size_t outerQueued = queuedBefore_;
    waiting_ = &window;
    queuedBefore_ = window.queue.size();
    if (heldKeys_) heldKeys_->Release();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    waiting_ = outer;
    queuedBefore_ = outerQueued;
}

void QtScreen::Wake() {
    if (dispatcher_) dispatcher_->wakeUp();  // thread-safe: Qt's wait returns and the core looks again
}

void QtScreen::DescriptorsChanged(Window& window) {
    std::vector<std::unique_ptr<QSocketNotifier>>& mine = notifiers_[&window];
    // One no longer watched goes once Qt is back in its event processing: this may be its own signal.
    std::erase_if(mine, [&window](std::unique_ptr<QSocketNotifier>& n) {
        const bool watched = std::any_of(window.watched.begin(), window.watched.end(),
                                         [&n](const WatchedDescriptor& w) { return w.fd == n->socket(); });
        if (!watched) {
            n->setEnabled(false);
            n.release()->deleteLater();
        }
        return !watched;
    });
    for (const WatchedDescriptor& w : window.watched) {
        auto found = std::find_if(mine.begin(), mine.end(), [&w](const auto& n) { return n->socket() == w.fd; });
        if (found == mine.end()) {
            auto notifier = std::make_unique<QSocketNotifier>(w.fd, QSocketNotifier::Read);
            const int fd = w.fd;
            QObject::connect(notifier.get(), &QSocketNotifier::activated,
                             [&window, fd] { input::DescriptorReady(window, fd); });
            found = mine.insert(mine.end(), std::move(notifier));
        }
        (*found)->setEnabled(w.armed);
    }
    if (mine.empty()) notifiers_.erase(&window);
}

ButtonCode QtScreen::MessageBox(const std::string& text, const std::string& caption, const std::string& icon,
                                ButtonSet buttons, ButtonCode defaultButton) {
    return ShowMessageBox(Topmost(), text, caption, icon, buttons, defaultButton);
}

void QtScreen::Beep() { QApplication::beep(); }

void QtScreen::SetCursor(int cursor) {
    if (cursor != 0 && !busy_) QApplication::setOverrideCursor(Qt::WaitCursor);
    if (cursor == 0 && busy_) QApplication::restoreOverrideCursor();
    busy_ = cursor != 0;
}

}  // namespace rt::qt
