// Keys the user types ahead of the program, held and handed on in order to the window that takes
// input next, so that nothing typed is lost. Qt drops a key that arrives while a modal window is
// shown but the window manager has not yet given it the keyboard (the key goes to the window it
// blocks), and gives a key read in the same batch as the key that opens a window to the window
// below: Qt reads a whole batch before it delivers any key of it, so such a key is held as Qt
// delivers it. X keys only: other platforms pass through.
#pragma once

#include <xcb/xcb.h>
#include <QAbstractNativeEventFilter>
#include <QMetaObject>
#include <QObject>
#include <deque>
#include <functional>

namespace rt::qt {

class HeldKeys : public QObject, public QAbstractNativeEventFilter {
public:
    // `busy`: the program has input to take before the next key may be seen.
    explicit HeldKeys(std::function<bool()> busy);
    ~HeldKeys() override;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;  // a key as Qt delivers it
    // Hands the held keys, in order, to the window that has the keyboard, once one may take them.
    void Release();

private:
    bool Holds() const;  // a key now would be dropped or go to a window that is not to have it
    void HoldAhead(const xcb_key_press_event_t& key);  // ahead of the keys typed after it

    std::function<bool()> busy_;
    std::deque<xcb_key_press_event_t> held_;  // a release has the same layout
    int inFlight_ = 0;                        // handed back through X, not yet returned
    std::size_t ahead_ = 0;                   // the keys at the front of held_ that Qt had read before the others
    QMetaObject::Connection focus_;
};

}  // namespace rt::qt
