// The ledger's window definitions, as data.
#pragma once

#include "runtime/window.h"

namespace ledger {

const rt::WindowDef& BrowseWindowDefinition();
const rt::WindowDef& EntryWindowDefinition();

}  // namespace ledger
