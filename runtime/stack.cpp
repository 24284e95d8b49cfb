/*
 * Prints the text through a fixed format, so a "%" in it stays plain text.
 */
#include "runtime/stack.h"

#include <cstdio>

namespace rt {

void STACKpop(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

}  // namespace rt
