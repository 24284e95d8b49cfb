// A program that brindleworth_program() did not make (a test's, a benchmark's) has no package
// module folder; that function's definition takes the place of this one. In a file of its own, so
// that the loader never sees this value to fold it in.
#include "framework/program/module_loader.h"

namespace fw {
__attribute__((weak)) extern const char* const PackageModuleFolder = "";
}  // namespace fw
