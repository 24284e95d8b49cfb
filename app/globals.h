// The process-wide services: alive from the main module's process-start step to its process-end
// step, set up only by the main sequence.
#pragma once

#include "framework/errors/error_manager.h"
#include "framework/settings/settings_store.h"
#include "framework/util/fuzzy_matcher.h"

namespace app {

fw::FuzzyMatcher& GlobalMatcher();
fw::ErrorManager& GlobalErrors();
fw::SettingsStore& GlobalSettings();

}  // namespace app
