// The module's window definitions, as data.
#pragma once

#include "runtime/window.h"

namespace app001 {

const rt::WindowDef& MainWindowDefinition();  // "P1$WINDOW"
const rt::WindowDef& DataWindowDefinition();  // "P6$WINDOW"

}  // namespace app001
