// A procedure's window prepared as every program on the framework prepares it: a mistake in the
// program's own data (a window it never registered, bindings that do not fit the definition's
// controls, a record table whose columns do not fit its record) ends the program at once, with one
// line that names the window and the control (or the table and the field).
#pragma once

#include <string>
#include <vector>

#include "framework/program/program.h"
#include "runtime/process.h"
#include "runtime/values.h"
#include "runtime/window.h"

namespace fw {

// Registers the program's windows and checks them and its tables, before anything is shown.
void RegisterProgramWindows(const ProgramDefinition& program);

// As rt::pwopen, never null: an unknown label or a mismatch is told on stderr and ends the process.
rt::Window* PrepareWindow(const std::string& module, const std::string& label, std::vector<rt::Binding> bindings);
// A registered definition's window, its controls bound to the record's fields in order (none
// without a record).
rt::Window* PrepareWindow(const rt::WindowDef& definition, const rt::RecordRef& record = {});

}  // namespace fw
