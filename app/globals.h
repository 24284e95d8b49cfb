// The process-wide services: alive from the main module's process-start step to its process-end
// step, set up only by the main sequence.
#pragma once

#include "framework/errors/error_manager.h"
#include "framework/settings/settings_store.h"
#include "framework/util/fuzzy_matcher.h"

namespace app {

// The main module's process-start step constructs the three; its process-end step destroys the
// store and the error manager.
void CreateGlobalServices();
void DestroyGlobalServices();

fw::FuzzyMatcher& GlobalMatcher();
fw::ErrorManager& GlobalErrors();
fw::SettingsStore& GlobalSettings();

}  // namespace app
