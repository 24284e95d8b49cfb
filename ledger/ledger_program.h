// The ledger program: its module table and per-thread variables, its process-wide services
// (error manager, settings store, matcher, database) and its main sequence.
#pragma once

#include <cstdint>

#include "framework/errors/error_manager.h"
#include "framework/records/sqlite_database.h"
#include "framework/settings/settings_store.h"
#include "framework/util/fuzzy_matcher.h"
#include "runtime/process.h"

namespace ledger {

const rt::ProgramHeader& Header();

// The ledger's own messages, beside the framework's built-in table.
inline constexpr uint16_t MsgNoFurtherEntry = 1001;  // Next or Previous found no row beyond

fw::ErrorManager& Errors();
fw::SettingsStore& Settings();
fw::FuzzyMatcher& Matcher();
fw::SqliteDatabase& Database();
int32_t& NavigationRequest();  // the calling thread's record-navigation request

// Sets up the services, opens the database (a file that cannot be used is told and the program
// ends), runs the browse window until it closes, and shuts the services down.
void MainSequence();
int Run();  // sysinit and sysstart around MainSequence: the process's exit code

// The error manager of the ledger: with the history on, every message is shown in the message
// dialog with the history, whatever its level, so that nothing the user must know goes unseen.
class LedgerErrors : public fw::ErrorManager {
public:
    rt::ButtonCode Report(std::string_view text, std::string_view caption, std::string_view icon, rt::ButtonSet buttons,
                          rt::ButtonCode defaultButton, int32_t style) override;
};

}  // namespace ledger
