// The record form actions. A window without a primary record source and without a request
// lets completion and close events pass; the actions themselves are not built yet.
#include "framework/window/window_controller.h"

namespace fw {

uint8_t WindowController::OnCompleted() {
    StoreFieldHistory();
    return ResultGoOn;
}

uint8_t WindowController::OnCloseRequest() { return ResultGoOn; }

uint8_t WindowController::DoInsert() { return ResultGoOn; }

uint8_t WindowController::DoChange() { return ResultGoOn; }

uint8_t WindowController::DoDelete() { return ResultGoOn; }

uint8_t WindowController::SaveInsert() { return ResultGoOn; }

uint8_t WindowController::SaveChange() { return ResultGoOn; }

uint8_t WindowController::PrepareUpdate() { return ResultGoOn; }

void WindowController::PrimeNewRecord() {}

}  // namespace fw
