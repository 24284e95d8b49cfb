// Refreshing the window: every component, the snapshots of record-bound ones, then the screen.
#include "framework/window/queue_walk.h"
#include "framework/window/window_controller.h"

namespace fw {

namespace {
// A property that reads as true: neither blank nor "0".
bool IsSet(const std::string& value) {
    const auto first = value.find_first_not_of(' ');
    if (first == std::string::npos) return false;
    const auto last = value.find_last_not_of(' ');
    return value.substr(first, last - first + 1) != "0";
}
}  // namespace

void WindowController::Refresh(uint8_t force) {
    // While the runtime completes every field of this controller's window, it is not refreshed
    // (with no window of its own, as for the message dialog: the newest one).
    if (IsSet(rt::GetPropS(MYWINDOW, rt::PropCompleting, 0))) return;
    uint8_t effective = (force || FORCEDRESET) ? 1 : 0;
    FORCEDRESET = 0;
    WalkQueue(CL, [&](const ComponentEntry& entry) {
        if (entry.TYPE == ComponentStandard) {
            entry.WC->Refresh(effective);
        } else if (entry.TYPE == ComponentRecordBound) {
            auto* bound = static_cast<RecordBoundComponent*>(entry.WC);
            if (bound->WantsSnapshotEnded()) {
                PRIMARY->PRIMARYFILE->EndSnapshot(SAVED, 1);
                bound->SnapshotEnded();
                effective = 1;
            }
            bound->Refresh(effective);
            if (bound->WantsNewSnapshot()) {
                SAVED = PRIMARY->PRIMARYFILE->TakeSnapshot();
                bound->SnapshotTaken();
            }
        }
    });
    WalkQueue(CL, [](const ComponentEntry& entry) { entry.WC->Redisplay(); });
    rt::DISPLAY(MYWINDOW);
}

}  // namespace fw
