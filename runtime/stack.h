// The runtime's report of a failure that nothing above it handles.
#pragma once

#include <string>

namespace rt {

// Writes the text on stderr, one line.
void STACKpop(const std::string& text);

}  // namespace rt
