// A record form on one row of a table: the row is inserted, changed or deleted as the request
// says, through the window controller's record actions (by default: insert then close, change
// then close, delete after a question). OK is the definition's default button, and the focus
// starts on its first entry.
#pragma once

#include <cstdint>

#include "framework/program/procedure_window.h"
#include "framework/records/sql_record_source.h"
#include "runtime/window.h"

namespace fw {

class RecordForm : public ProcedureWindow {
public:
    // The window of `definition` (one of the program's windows) showing `record`, a row of `table`
    // in the program's database: a new one to insert, else the row of `key`.
    RecordForm(const char* procedure, const rt::WindowDef& definition, const RecordTable& table, rt::RecordRef record,
               Request request, int64_t key = 0);

    // As ProcedureWindow's, with the row read and the record actions prepared before the window
    // opens; a row no longer there ends the form at once.
    HandlerResult Setup() override;

private:
    rt::OwnedWindow window_;
    SqlRecordSource source_;
    int64_t key_;
};

}  // namespace fw
