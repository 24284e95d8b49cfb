#include "framework/errors/error_module.h"

#include "framework/errors/error_log.h"
#include "framework/errors/message_dialog_window.h"
#include "runtime/files.h"

namespace fw {
namespace {

rt::Window* preparedDialog = nullptr;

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

}  // namespace fw
