/*
 * Prepares the message dialog's window at process start and lends it to one dialog at a time. Take
 * and Return must be paired: a dialog that finds the prepared window taken gets a newly opened
 * one, which Return frees.
 */
#include "framework/errors/error_module.h"

#include <atomic>

#include "framework/errors/error_log.h"
#include "framework/errors/message_dialog_window.h"
#include "runtime/files.h"

namespace fw {
namespace {

rt::Window* preparedDialog = nullptr;
std::atomic<bool> preparedInUse{false};  // a dialog shows the prepared window

}  // namespace

void ErrorModuleProcessStart() {
    rt::RegisterWindowDefinition(MessageDialogDefinition());
    if (!preparedDialog) preparedDialog = rt::pwopen(ErrorModuleDefinitions, MessageDialogLabel, {});
}

void ErrorModuleLink() { ErrorLogDefinition().driver = rt::ASCII(); }

void ErrorModuleProcessEnd() {
    rt::FILE_DESTROY(ErrorLogDefinition(), 0);
    rt::freewindow(preparedDialog);
}

rt::Window* MessageDialogWindow() { return preparedDialog; }

rt::Window* TakeMessageDialogWindow() {
    if (!preparedDialog) return nullptr;
    // The exchange tests and claims in one step, so of two threads arriving together just one gets
    // the prepared window.
    if (!preparedInUse.exchange(true)) return preparedDialog;
    return rt::pwopen(ErrorModuleDefinitions, MessageDialogLabel, {});
}

void ReturnMessageDialogWindow(rt::Window* window) {
    if (window == preparedDialog) {
        preparedInUse.store(false);
    } else {
        rt::freewindow(window);
    }
}

}  // namespace fw
