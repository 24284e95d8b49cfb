/*
 * Tells the framework how to start, run and end the ledger, and owns the connections its windows
 * work through. ProcessStart makes the SQLite object, SetUp then chooses the server or the file
 * and opens it, and Records() hands out the one chosen. serverConninfo is the switch between them:
 * SetUp fills it, and empty means the file.
 */
#include "ledger/ledger_program.h"

#include <memory>

#include "framework/program/prepare_window.h"
#include "ledger/ledger_book.h"
#include "ledger/procedures.h"
#include "ledger/window_definitions.h"
#include "runtime/files.h"
#include "runtime/window.h"

namespace ledger {

namespace {

constexpr int32_t HistoryKept = 20;  // messages the history dialog lists
std::unique_ptr<fw::SqliteDatabase> database;
std::unique_ptr<fw::ServerDatabase> server;  // while on a server
std::string serverConninfo;                  // while on a server; "": on the file

void ProcessStart() {
    database = std::make_unique<fw::SqliteDatabase>();
    MoveToOwnFolders();
}
void ProcessEnd() {
    server.reset();
    database.reset();
}

const fw::RecordTable Entries = Table();
// Both window definitions are statics built on first call, so taking their addresses here does not
// depend on which file is initialised first.
const fw::ProgramWindow Windows[] = {{&BrowseWindowDefinition(), &BrowseFields()},
                                     {&EntryWindowDefinition(), &Entry::Layout()}};
const fw::ProgramTable Tables[] = {{&Entries, &Entry::Layout()}};

// The server the ledger is kept on: --database, else the settings file's; "": the file.
std::string ServerSetting() {
    // The command line wins, and the settings file is then not read; an option left empty counts
    // as not given.
    if (!ServerOption().empty()) return ServerOption();
    return Settings().ReadValue(ServerSection, ServerEntry);
}

void SetUp() {
    Errors().DefineEntry(MsgNoFurtherEntry, "There is no further entry.", "No Further Entry",
                         fw::Severity::SeverityInform, "");
    Errors().SetHistoryThreshold(HistoryKept);
    Errors().SetHistoryViewLevel(fw::Severity::SeverityAsk);
    Errors().SetLogErrors(true);
    // The database the ledger is kept on; one that cannot be used is told, and the program ends.
    serverConninfo = ServerSetting();
    if (!serverConninfo.empty()) {
        server = fw::OpenServerOrEnd(serverConninfo, ServerSchema());
    } else {
        fw::OpenOrEnd(Database(), DatabasePath(), Schema());
    }
}
void ShutDown() {
    // Called even when the ledger is on a server and SetUp opened no file, so Close must accept
    // that state.
    Database().Close();
    if (server) server->Close();
}

const fw::ProgramDefinition program{
    .name = BRW_PROGRAM_NAME,
    .windows = Windows,
    .tables = Tables,
    .makeErrors = [] { return std::unique_ptr<fw::ErrorManager>(std::make_unique<LedgerErrors>()); },
    .logFile = LogPath,  // where MoveToOwnFolders left them for this run
    .settingsFile = SettingsPath,
    .processStart = ProcessStart,
    .processEnd = ProcessEnd,
    .setUp = SetUp,
    .run = Browse,
    .shutDown = ShutDown};

}  // namespace

const fw::ProgramDefinition& Program() { return program; }
const rt::ProgramHeader& Header() { return fw::ProgramHeader(program); }
fw::SqliteDatabase& Database() { return *database; }
fw::ServerDatabase& Server() { return *server; }
const std::string& ServerConninfo() { return serverConninfo; }
// The cast to the shared base gives both branches one type. Call this only once SetUp has made the
// choice.
fw::SqlConnection& Records() { return !serverConninfo.empty() ? static_cast<fw::SqlConnection&>(*server) : *database; }
// A local static, so it exists when main.cpp takes its address for the option table, whatever file
// is initialised first.
std::string& ServerOption() {
    static std::string given;
    return given;
}

rt::ButtonCode LedgerErrors::Report(std::string_view text, std::string_view caption, std::string_view icon,
                                    rt::ButtonSet buttons, rt::ButtonCode defaultButton, int32_t style) {
    const rt::ButtonCode shown = ErrorManager::Report(text, caption, icon, buttons, defaultButton, style);
    if (Silent() || HistoryThreshold() == 0 || CurrentLevel() == HistoryViewLevel()) return shown;
    // The icon arrives as text holding a number; text that starts with none gives 0. The answer
    // given here replaces the base's.
    return ShowWithHistory(caption, text, static_cast<int32_t>(rt::TextToInteger(std::string(icon))), buttons,
                           defaultButton);
}

}  // namespace ledger
