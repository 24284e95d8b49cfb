// The runtime's report of a failure that nothing above it handles.
#pragma once

#include <string>

namespace rt {

// Writes the text on stderr, one line; while stderr's terminal is held by a screen, once it is
// given back.
void STACKpop(const std::string& text);

// A screen that draws on the terminal takes it (reports written there would stand over its
// windows and go with them) and gives it back, which writes the reports held meanwhile.
void HoldStackReports();
void ReleaseStackReports();

}  // namespace rt
