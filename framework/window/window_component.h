// The interface of objects plugged into a window controller, and its record-bound extension.
#pragma once

#include <cstdint>

#include "framework/window/window_codes.h"

namespace fw {

// A component takes part in the controller's events, refreshes, alerts and tear-down. The
// controller never destroys a component; its owner does.
class WINDOWCOMPONENT {
public:
    virtual void Teardown() = 0;  // the controller tears down; the entry is already gone
    virtual void Refresh(uint8_t force) = 0;
    virtual uint8_t NeedsRefresh() = 0;  // non-zero: the window should refresh after this event
    virtual void RegisterAlerts() = 0;
    virtual HandlerResult HandleEvent() = 0;  // anything but ResultGoOn stops the dispatch
    virtual void PullFromScreen() = 0;
    virtual void Redisplay() = 0;  // after every component has been refreshed

protected:
    ~WINDOWCOMPONENT() = default;
};

// A component bound to the primary record (entry TYPE ComponentRecordBound): during a refresh it
// can ask for the record's snapshot to be ended before and taken anew after its own refresh.
class RecordBoundComponent : public WINDOWCOMPONENT {
public:
    virtual uint8_t WantsNewSnapshot() = 0;
    virtual uint8_t WantsSnapshotEnded() = 0;
    virtual void SnapshotTaken() = 0;
    virtual void SnapshotEnded() = 0;

protected:
    ~RecordBoundComponent() = default;
};

}  // namespace fw
