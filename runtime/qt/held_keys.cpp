#include "runtime/qt/held_keys.h"

#include <dlfcn.h>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>
#include <cstdlib>
#include <vector>

namespace rt::qt {
namespace {

xcb_connection_t* Connection() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The two X calls that hand keys back, taken from the libxcb that Qt's X platform has loaded, so
// that the screen module needs none of it on another platform (offscreen, Wayland).
struct XCalls {
    decltype(&xcb_send_event_checked) send = nullptr;
    decltype(&xcb_request_check) check = nullptr;
};
const XCalls& X() {
    static const XCalls calls = [] {
        XCalls found;
        if (void* xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD)) {
            found.send = reinterpret_cast<decltype(found.send)>(dlsym(xcb, "xcb_send_event_checked"));
            found.check = reinterpret_cast<decltype(found.check)>(dlsym(xcb, "xcb_request_check"));
            if (!found.send || !found.check) found = {};
            dlclose(xcb);  // Qt's own handle keeps it loaded
        }
        return found;
    }();
    return calls;
}

bool IsKey(const xcb_generic_event_t& event) {
    const uint8_t kind = event.response_type & ~0x80;
    return kind == XCB_KEY_PRESS || kind == XCB_KEY_RELEASE;
}

}  // namespace

HeldKeys::HeldKeys(std::function<bool()> busy) : busy_(std::move(busy)) {
    focus_ = QObject::connect(qApp, &QGuiApplication::focusWindowChanged, [this] { Release(); });
    qApp->installEventFilter(this);
}

HeldKeys::~HeldKeys() {
    QObject::disconnect(focus_);
    if (qApp) qApp->removeEventFilter(this);
}

bool HeldKeys::Holds() const {
    const QWindow* modal = QGuiApplication::modalWindow();
    return busy_() || (modal && QGuiApplication::focusWindow() != modal);
}

bool HeldKeys::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t" || !IsKey(*static_cast<const xcb_generic_event_t*>(message))) return false;
    const auto& key = *static_cast<const xcb_key_press_event_t*>(message);
    // One handed back: Qt takes it now, or it is held again ahead of the keys typed since; once one
    // is held again, the rest of its batch follow it, so that none passes it.
    if ((key.response_type & 0x80) && inFlight_ > 0) {
        --inFlight_;
        const bool hold = ahead_ > 0 || Holds();
        if (hold) HoldAhead(key);
        if (inFlight_ == 0) {
            // The keys typed while these were on their way follow them, once Qt has taken this one;
            // those of them that Qt holds back as it delivers them go ahead of those.
            ahead_ = 0;
            QMetaObject::invokeMethod(
                qApp, [this] { Release(); }, Qt::QueuedConnection);
        }
        return hold;
    }
    // A key typed while others wait or are on their way comes after them.
    if (!Holds() && held_.empty() && inFlight_ == 0) return false;
    held_.push_back(key);
    return true;
}

bool HeldKeys::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type kind = event->type();
    // A key Qt read in the batch whose earlier key gave the waiting window an event: for the window
    // that takes input next, as it would have been held had it come in a later batch. Its shortcut
    // is not looked for meanwhile either. Caught where Qt first hands it to a window, so that it
    // is held once and before anything acts on it.
    if (kind == QEvent::ShortcutOverride) {
        if (!Holds()) return false;
        event->accept();
        return true;
    }
    if ((kind != QEvent::KeyPress && kind != QEvent::KeyRelease) || !event->spontaneous() ||
        !qobject_cast<QWindow*>(watched) || !Holds())
        return false;
    const auto& typed = *static_cast<const QKeyEvent*>(event);
    xcb_key_press_event_t key{};
    key.response_type = kind == QEvent::KeyPress ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
    key.detail = static_cast<xcb_keycode_t>(typed.nativeScanCode());
    key.time = static_cast<xcb_timestamp_t>(typed.timestamp());
    key.state = static_cast<uint16_t>(typed.nativeModifiers());
    key.same_screen = 1;
    HoldAhead(key);
    return true;
}

void HeldKeys::HoldAhead(const xcb_key_press_event_t& key) {
    held_.insert(held_.begin() + static_cast<std::ptrdiff_t>(ahead_++), key);
}

void HeldKeys::Release() {
    if (held_.empty() || inFlight_ > 0 || Holds()) return;
    const QWindow* focus = QGuiApplication::focusWindow();
    xcb_connection_t* connection = Connection();
    const XCalls& x = X();
    if (!focus || !connection || !x.send) return;
    // Through X, as typed to the window with the keyboard, so that Qt reads each as its own.
    const auto to = static_cast<xcb_window_t>(focus->winId());
    std::vector<xcb_void_cookie_t> sent;
    for (xcb_key_press_event_t key : held_) {
        key.event = to;
        key.child = XCB_NONE;
        sent.push_back(x.send(connection, 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&key)));
        ++inFlight_;
    }
    held_.clear();
    ahead_ = 0;
    // One that X refused (the window went meanwhile) never comes back: none is waited for.
    for (const xcb_void_cookie_t cookie : sent) {
        if (xcb_generic_error_t* error = x.check(connection, cookie)) {
            std::free(error);
            --inFlight_;
        }
    }
}

}  // namespace rt::qt
