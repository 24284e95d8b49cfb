// A procedure's window prepared as every program on the framework prepares it: a mistake in the
// program's own data (a window it never registered, bindings that do not fit the definition's
// controls) ends the program at once, with one line that names the window and the control.
#pragma once

#include <string>
#include <vector>

#include "runtime/process.h"
#include "runtime/window.h"

namespace fw {

// As rt::pwopen, never null: an unknown label or a mismatch is told on stderr and ends the process.
rt::Window* PrepareWindow(const std::string& module, const std::string& label, std::vector<rt::Binding> bindings);

}  // namespace fw
