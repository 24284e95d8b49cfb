// Keys held while the program is busy, some of them held again on their way back (the program
// took input meanwhile), reach the window in the order typed; so does a key that Qt read in one
// batch with the key that made the program busy. Ends with 0 when they do.
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "runtime/qt/held_keys.h"

namespace {

class Typed : public QWindow {
public:
    std::vector<quint32> keys;    // the native key codes that reached the window, in order
    std::function<void()> taken;  // what the program does with each key

protected:
    void keyPressEvent(QKeyEvent* event) override {
        keys.push_back(event->nativeScanCode());
        if (taken) taken();
    }
};

template <class Done>
bool Within(Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    Typed window;
    window.resize(160, 60);
    window.show();
    window.requestActivate();
    if (!Within([&] { return QGuiApplication::focusWindow() == &window; })) {
        std::fputs("the window never took the keyboard\n", stderr);
        return 2;
    }
    bool busy = true;
    rt::qt::HeldKeys held([&] { return busy; });
    // As X gives a key: a press of `code`, typed or (`back`) handed back by the held keys.
    auto key = [&](uint8_t code, bool back) {
        xcb_key_press_event_t e{};
        e.response_type = static_cast<uint8_t>(XCB_KEY_PRESS | (back ? 0x80 : 0));
        e.detail = code;
        e.event = static_cast<xcb_window_t>(window.winId());
        e.same_screen = 1;
        return held.nativeEventFilter("xcb_generic_event_t", &e, nullptr);
    };
    // Typed while busy: all three held.
    const std::vector<uint8_t> typed{10, 11, 12};
    for (uint8_t code : typed) {
        if (!key(code, false)) return 3;
    }
    busy = false;
    held.Release();  // on their way
    // Not yet watched by the held keys: these three reach the window as they come back. The test
    // hands them back to the held keys itself, as the program's state changes.
    if (!Within([&] { return window.keys.size() >= typed.size(); })) return 6;
    window.keys.clear();
    // The first comes back while the program is busy again: held again, and the rest behind it,
    // even once the program is no longer busy.
    busy = true;
    if (!key(10, true)) return 4;
    busy = false;
    if (!key(11, true) || !key(12, true)) {
        std::fputs("a key handed back passed one held again before it\n", stderr);
        return 5;
    }
    // Handed on once more, now watched: they reach the window in the order typed.
    qApp->installNativeEventFilter(&held);
    if (!Within([&] { return window.keys.size() >= typed.size(); })) return 6;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    if (window.keys != std::vector<quint32>(typed.begin(), typed.end())) {
        for (quint32 k : window.keys) std::fprintf(stderr, "%u ", k);
        std::fputs("\nthe keys reached the window out of order\n", stderr);
        return 7;
    }
    // Two keys in one batch, the first of which makes the program busy (it opens a window): Qt
    // reads both before it delivers either, and the second waits until the program is ready.
    window.keys.clear();
    window.taken = [&] { busy = true; };
    xcb_connection_t* connection = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const std::vector<uint8_t> batch{20, 21};
    for (uint8_t code : batch) {
        xcb_key_press_event_t e{};
        e.response_type = XCB_KEY_PRESS;
        e.detail = code;
        e.event = static_cast<xcb_window_t>(window.winId());
        e.same_screen = 1;
        xcb_send_event(connection, 0, e.event, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
    }
    xcb_flush(connection);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // both read before Qt looks
    if (!Within([&] { return !window.keys.empty(); })) return 8;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    if (window.keys.size() != 1) {
        std::fputs("a key read with the one that made the program busy reached the window\n", stderr);
        return 9;
    }
    window.taken = nullptr;
    busy = false;
    held.Release();
    if (!Within([&] { return window.keys.size() >= batch.size(); })) return 10;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    if (window.keys != std::vector<quint32>(batch.begin(), batch.end())) {
        std::fputs("the key held as Qt delivered it was lost or reordered\n", stderr);
        return 11;
    }
    return 0;
}
