/*
 * Builds the window and the record source once, then has Setup read the row and prepare the record
 * actions before anything is shown, so each early return leaves the window unopened.
 */
#include "framework/program/record_form.h"

#include "framework/program/prepare_window.h"

namespace fw {

RecordForm::RecordForm(const char* procedure, const rt::WindowDef& definition, const RecordTable& table,
                       rt::RecordRef record, Request request, int64_t key)
    : ProcedureWindow(procedure),
      window_(PrepareWindow(definition, record)),
      source_(Database(), table, record, &Errors()),
      key_(key) {
    REQUEST = request;
}

HandlerResult RecordForm::Setup() {
    if (const HandlerResult r = BeginProcedure(); r != HandlerResult::ResultGoOn) return r;
    PRIMARY = &source_;
    for (const rt::Control& control : window_->controls) {
        // The first default button and the first entry win: a number that is already nonzero is
        // kept.
        if (control.def->isDefault && OKCONTROL == 0) OKCONTROL = control.number;
        if (control.def->kind == rt::ControlKind::Entry && FIRSTFIELD == 0) FIRSTFIELD = control.number;
    }
    // An insert has no row to read yet, so key_ is not used for it.
    if (REQUEST != Request::RequestInsert && !source_.Fetch(key_)) return HandlerResult::ResultEndLoop;
    if (const HandlerResult r = PrepareUpdate(); r != HandlerResult::ResultGoOn) return r;
    OpenWindow(window_.get(), nullptr);
    RestorePlacement();
    return HandlerResult::ResultGoOn;
}

}  // namespace fw
