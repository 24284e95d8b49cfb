// Field history: the values the user had entered when the form was last completed, and their
// recall into a field.
#include <algorithm>
#include <cstring>

#include "framework/window/queue_walk.h"
#include "framework/window/window_controller.h"
#include "runtime/errorstate.h"

namespace fw {

namespace {
bool HoldsObjects(const rt::RecordRef& record) {
    return record.layout != nullptr &&
           std::any_of(record.layout->begin(), record.layout->end(),
                       [](const rt::FieldDesc& field) { return field.type == rt::Binding::Type::Text; });
}

// Copies a whole record into another of the same layout. A record whose layout holds text
// values is copied field by field, since those values are objects and not plain bytes.
void CopyRecord(const rt::RecordRef& from, const rt::RecordRef& to) {
    if (from.address == nullptr || to.address == nullptr) return;
    if (HoldsObjects(from) || HoldsObjects(to)) {
        const int fields = static_cast<int>(from.layout->size());
        for (int n = 1; n <= fields; ++n) rt::WHAT(to, n).Assign(rt::WHAT(from, n));
        return;
    }
    std::memcpy(to.address, from.address, std::min(from.size, to.size));
}
}  // namespace

void WindowController::StoreFieldHistory() {
    const void* copied = nullptr;
    WalkQueue(HISTORY, [&copied](const FieldHistoryEntry& entry) {
        if (entry.LIVERECORD.address == copied) return;
        CopyRecord(entry.LIVERECORD, entry.SAVEDRECORD);
        copied = entry.LIVERECORD.address;
    });
}

void WindowController::RecallField(int32_t control) {
    if (HISTORY == nullptr) return;
    // A radio recalls the field of its option group.
    if (const rt::Control* c = MYWINDOW != nullptr ? MYWINDOW->Find(control) : nullptr;
        c != nullptr && c->def->kind == rt::ControlKind::Radio)
        control = c->parent;
    HISTORY->buffer.FIELDCONTROL = control;
    HISTORY->GetKey(&FieldHistoryEntry::FIELDCONTROL);
    if (rt::ERRORCODE() != 0) return;
    const FieldHistoryEntry& entry = HISTORY->buffer;
    rt::WHAT(entry.LIVERECORD, entry.FIELDNO).Assign(rt::WHAT(entry.SAVEDRECORD, entry.FIELDNO));
    rt::DISPLAY(control);
}

}  // namespace fw
