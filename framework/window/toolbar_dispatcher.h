// Routes toolbar requests of a window to whichever of its registered targets is current.
#pragma once

#include <cstdint>

#include "runtime/queue.h"

namespace fw {

class WindowController;

// Something the toolbar can work on (a list, a form). Its owner keeps it alive.
class ToolbarTarget {
public:
    virtual void ShowButtons() = 0;
    virtual void Activate() = 0;
    virtual uint8_t WantsToolbar() = 0;  // non-zero: it would take the toolbar now
    // request: the window's navigation request (may be null).
    virtual void HandleToolbarEvent(int32_t* request, WindowController& window) = 0;

protected:
    ~ToolbarTarget() = default;
};

struct ToolbarTargetEntry {
    int32_t ID = 0;  // the lookup key
    ToolbarTarget* ITEM = nullptr;
};

class ToolbarDispatcher {
public:
    rt::Queue<ToolbarTargetEntry>* LIST = nullptr;  // its current entry is the current target

    virtual void ShowButtons();
    virtual void Teardown();
    virtual void HandleEvent(int32_t* request, WindowController& window);
    virtual ~ToolbarDispatcher() = default;

    void Setup();
    // id 0: the last target that wants the toolbar becomes current; otherwise the target with
    // that id becomes current and is activated.
    void SelectTarget(int32_t id);

private:
    // The current entry's target; null while the list is empty.
    ToolbarTarget* Current() const { return LIST != nullptr && LIST->Records() > 0 ? LIST->buffer.ITEM : nullptr; }
};

}  // namespace fw
