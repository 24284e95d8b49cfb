/*
 * Directs toolbar events and button updates to one target out of a queue of them. The queue's
 * buffer holds the selection: SelectTarget loads an entry into it, by id or by asking the targets,
 * and ShowButtons does nothing while the ID there is 0. Setup creates the queue and clears that
 * ID, and Teardown disposes of the queue.
 */
#include "framework/window/toolbar_dispatcher.h"

#include "runtime/errorstate.h"

namespace fw {

void ToolbarDispatcher::Setup() {
    LIST = rt::NEWqueue<ToolbarTargetEntry>();
    LIST->buffer.ID = 0;
}

void ToolbarDispatcher::Teardown() { rt::DISPOSEqueue(LIST); }

void ToolbarDispatcher::HandleEvent(int32_t* request, WindowController& window) {
    if (ToolbarTarget* target = Current()) target->HandleToolbarEvent(request, window);
}

void ToolbarDispatcher::ShowButtons() {
    ToolbarTarget* target = Current();
    if (target != nullptr && LIST->buffer.ID != 0) target->ShowButtons();
}

void ToolbarDispatcher::SelectTarget(int32_t id) {
    if (LIST == nullptr) return;
    if (id != 0) {
        LIST->buffer.ID = id;
        LIST->GetKey(&ToolbarTargetEntry::ID);
        if (rt::ERRORCODE() == 0 && LIST->buffer.ITEM != nullptr) LIST->buffer.ITEM->Activate();
        return;
    }
    std::size_t wanted = 0;
    const std::size_t count = LIST->Records();
    // The last willing target wins: if entries 1 and 2 of three want the toolbar, wanted ends as 2
    // and that entry is read again.
    for (std::size_t position = 1; position <= count; ++position) {
        LIST->Get(position);
        if (LIST->buffer.ITEM != nullptr && LIST->buffer.ITEM->WantsToolbar()) wanted = position;
    }
    if (wanted != 0) LIST->Get(wanted);
}

}  // namespace fw
