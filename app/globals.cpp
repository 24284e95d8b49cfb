/*
 * Keeps the process-wide services in holders that stay empty until CreateGlobalServices fills
 * them; the getters dereference without a check, so they must not be called earlier.
 */
#include "app/globals.h"

#include <memory>
#include <optional>

namespace app {

namespace {
std::optional<fw::FuzzyMatcher> matcher;  // no destruction step: it lives to the process's end
std::unique_ptr<fw::ErrorManager> errors;
std::unique_ptr<fw::SettingsStore> settings;
}  // namespace

void CreateGlobalServices() {
    matcher.emplace();
    errors = std::make_unique<fw::ErrorManager>();
    settings = std::make_unique<fw::SettingsStore>();
}

// The store goes before the error manager, the reverse of their creation.
void DestroyGlobalServices() {
    settings.reset();
    errors.reset();
}

fw::FuzzyMatcher& GlobalMatcher() { return *matcher; }
fw::ErrorManager& GlobalErrors() { return *errors; }
fw::SettingsStore& GlobalSettings() { return *settings; }

}  // namespace app
