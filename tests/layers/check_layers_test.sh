#!/usr/bin/env bash
# The layer check on a small tree: it reports exactly the includes from a layer above and from
# another program, and passes a tree that has none.
set -euo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layers"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT

# file, its one line
cases=(
  'runtime/window.cpp|#include "framework/window/window_codes.h"'   # upward
  'runtime/qt/qt_window.h|  #  include <app/globals.h>'              # upward, spaced, angled
  'runtime/qt/control_widgets.cpp|#include "../../framework/util/locks.h"'  # upward, relative
  'framework/errors/error_manager.h|#include "app/globals.h"'       # upward
  'framework/window/refresh.cpp|#include "runtime/window.h"'        # downward
  'app/modules.cpp|#include "framework/util/locks.h"'               # downward
  'runtime/clock.cpp|// the framework/ and app/ above: #include "app/x.h" is refused'  # no include
  'app/CMakeLists.txt|brindleworth_program(brindleworth)'           # app/ is a program
  'ledger/CMakeLists.txt|  brindleworth_program(brindleworth-ledger)'  # so is ledger/
  'ledger/procedure_controller.h|#include "app/procedure_window.h"'  # another program
  'app/Brindleworth001/data_window.cpp|#include <ledger/ledger_book.h>'  # another program, deeper
  'ledger/entry_form.cpp|#include "fees/fee_rates.h"'               # the shared fees: allowed
  'framework/window/refresh2.cpp|#include "fees/fee_rates.h"'       # upward: fees above the framework
  'framework/util/notes.txt|#include "app/globals.h"'               # not a source file
)
for c in "${cases[@]}"; do
  mkdir -p "$tree/$(dirname "${c%%|*}")"
  printf '%s\n' "${c#*|}" >"$tree/${c%%|*}"
done

status=0
found="$("$check" "$tree" | cut -d: -f1 | sort)" || status=$?
expected="$(printf '%s\n' app/Brindleworth001/data_window.cpp framework/errors/error_manager.h \
  framework/window/refresh2.cpp ledger/procedure_controller.h runtime/qt/control_widgets.cpp runtime/qt/qt_window.h \
  runtime/window.cpp)"
if [ "$status" -ne 1 ] || [ "$found" != "$expected" ]; then
  printf 'check-layers: exit %s, reported:\n%s\nexpected:\n%s\n' "$status" "$found" "$expected"
  exit 1
fi

# Without them the tree passes.
rm "$tree/runtime/window.cpp" "$tree/runtime/qt/qt_window.h" "$tree/runtime/qt/control_widgets.cpp" \
  "$tree/framework/errors/error_manager.h" "$tree/framework/window/refresh2.cpp" "$tree/ledger/procedure_controller.h" \
  "$tree/app/Brindleworth001/data_window.cpp"
"$check" "$tree"
