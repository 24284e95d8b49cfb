// The ledger program: its module table, its process-wide database beside the framework's services
// (error manager, settings store, matcher), and its steps in the framework's set-up.
#pragma once

#include <cstdint>

#include "framework/errors/error_manager.h"
#include "framework/program/program.h"
#include "framework/records/server_engine.h"
#include "framework/records/sqlite_database.h"

namespace ledger {

// The ledger's own messages, beside the framework's built-in table.
inline constexpr uint16_t MsgNoFurtherEntry = 1001;  // Next or Previous found no row beyond

// Sets up the services, opens the database (a file that cannot be used is told and the program
// ends), runs the browse window until it closes, closes the database and shuts the services down.
const fw::ProgramDefinition& Program();
const rt::ProgramHeader& Header();  // the runtime's header for Program()

using fw::Errors;
using fw::Matcher;
using fw::NavigationRequest;
using fw::Settings;
fw::SqliteDatabase& Database();       // the ledger's file, open when the ledger is kept there
fw::ServerDatabase& Server();         // the ledger's server, open when the ledger is kept there
fw::SqlConnection& Records();         // the one the ledger is kept on
std::string& ServerOption();          // --database: the server's connection string, over the setting
const std::string& ServerConninfo();  // the server the ledger is kept on; "": the file

// The error manager of the ledger: with the history on, every message is shown in the message
// dialog with the history, whatever its level, so that nothing the user must know goes unseen.
class LedgerErrors : public fw::ErrorManager {
public:
    rt::ButtonCode Report(std::string_view text, std::string_view caption, std::string_view icon, rt::ButtonSet buttons,
                          rt::ButtonCode defaultButton, int32_t style) override;
};

}  // namespace ledger
