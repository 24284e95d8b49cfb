// Optional helpers a window controller can be given: a resizer and a translator. The
// implementations lie outside this program; the controller makes only these calls.
#pragma once

#include <cstdint>

#include "runtime/queue.h"

namespace fw {

// A control the resizer keeps in place; its layout is the resizer's own.
struct ResizeControlEntry {
    int32_t CONTROL = 0;
};

// Keeps the controls of a sized window in place. It registers ResizerEventRoutine, with itself
// as the object, for the events 1023, 562, 518 and 563; the controller removes those
// registrations and disposes its two queues when it tears down.
class WindowResizer {
public:
    rt::Queue<ResizeControlEntry>* CONTROLQUEUE = nullptr;
    rt::Queue<ResizeControlEntry>* PARENTQUEUE = nullptr;

    virtual uint8_t TakeEvent() = 0;  // one of the registered events has arrived

protected:
    ~WindowResizer() = default;
};

// The routine a resizer registers for its events: hands the event to the resizer.
uint8_t ResizerEventRoutine(void* resizer);

// Translates the texts of an open window.
class Translator {
public:
    virtual void TranslateWindow(int32_t window) = 0;  // 0: the current window

protected:
    ~Translator() = default;
};

}  // namespace fw
