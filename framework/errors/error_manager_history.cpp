// The error history and its display in the message dialog.
#include "framework/errors/error_manager.h"
#include "framework/errors/error_module.h"
#include "framework/errors/history_list_handler.h"
#include "framework/errors/message_dialog.h"
#include "framework/util/locks.h"
#include "runtime/messagebox.h"

namespace fw {

void ErrorManager::AppendHistory() {
    LockScope lock(CRITSECT);
    if (HISTORY) HISTORY->Add();
}

void ErrorManager::ClearHistory() {
    LockScope lock(CRITSECT);
    if (HISTORY) HISTORY->Free();
}

// The dialog shows the history list, not the text: its newest record is the message itself.
rt::ButtonCode ErrorManager::ShowWithHistory(std::string_view caption, std::string_view /*text*/, int32_t icon,
                                             rt::ButtonSet buttons, rt::ButtonCode defaultButton) {
    // A window of this dialog's own: another thread's dialog may be open meanwhile.
    rt::Window* window = TakeMessageDialogWindow();
    if (!window) return defaultButton;  // the error module never prepared its window
    MessageDialog dialog;
    dialog.PrepareDialog(window, this, caption, icon, buttons, defaultButton, 0);
    HistoryQueue copy;
    {
        LockScope lock(CRITSECT);
        const std::size_t count = HISTORY ? HISTORY->Records() : 0;
        for (std::size_t position = 1; position <= count; ++position) {
            HISTORY->Get(position);
            copy.buffer = HISTORY->buffer;
            copy.Add();
        }
    }
    HistoryListHandler handler;
    handler.Setup(window, this, &copy);
    dialog.HISTORYHANDLER = &handler;
    dialog.Execute();
    ReturnMessageDialogWindow(window);
    return dialog.MSGRVAL;
}

void ErrorManager::ShowHistory() {
    ShowWithHistory("Errors History", "", 0, rt::ButtonCode::ButtonOk | rt::ButtonCode::ButtonHelp,
                    rt::ButtonCode::ButtonOk);
}

}  // namespace fw
