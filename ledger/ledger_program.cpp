#include "ledger/ledger_program.h"

#include <memory>

#include "framework/errors/error_module.h"
#include "framework/records/connection_string.h"
#include "ledger/ledger_book.h"
#include "ledger/procedures.h"
#include "runtime/errorstate.h"
#include "runtime/files.h"
#include "runtime/window.h"

namespace ledger {

namespace {

constexpr int32_t HistoryKept = 20;           // messages the history dialog lists
constexpr uint16_t MsgDatabaseUnusable = 26;  // "File Access Error": could not be opened

fw::ThreadVariables ThreadBlock{};  // the ledger has no per-thread variables of its own
std::unique_ptr<fw::SqliteDatabase> database;
std::unique_ptr<fw::PostgresDatabase> server;
bool onServer = false;
std::string serverConninfo;  // while on a server

void ProcessStart() {
    database = std::make_unique<fw::SqliteDatabase>();
    server = std::make_unique<fw::PostgresDatabase>();
}
void ProcessEnd() {
    server.reset();
    database.reset();
}

const rt::ModuleEntry Modules[] = {fw::MainModule, fw::ErrorModule};

const char* OutcomeName(fw::OpenOutcome outcome) {
    switch (outcome) {
        case fw::OpenOutcome::Foreign: return "foreign";
        case fw::OpenOutcome::Damaged: return "damaged";
        case fw::OpenOutcome::Newer: return "newer";
        case fw::OpenOutcome::NetworkFileSystem: return "network file system";
        case fw::OpenOutcome::Unreachable: return "unreachable";
        default: return "not writable";
    }
}

// Tells that the ledger's database (the file, or the server by its name without a password)
// cannot be used, as a fatal error, which ends the program.
void TellUnusable(fw::OpenOutcome outcome) {
    rt::SetFileError(rt::ErrFileSystem, OutcomeName(outcome), onServer ? Server().Problem() : Database().Problem());
    Errors().RaiseAbout(MsgDatabaseUnusable, onServer ? "on " + Server().Server() : DatabasePath());
}

// The server the ledger is kept on: --database, else the settings file's; "": the file.
std::string ServerSetting() {
    if (!ServerOption().empty()) return ServerOption();
    return Settings().ReadValue(ServerSection, ServerEntry);
}

// Opens the ledger's database; one that cannot be used, now or once damage is found in it later,
// is told, and the database is left as it was.
void OpenDatabase() {
    const std::string setting = ServerSetting();
    onServer = !setting.empty();
    serverConninfo = setting;
    const fw::OpenOutcome outcome = onServer ? Server().Open(setting, ServerSchema())
                                             : Database().Open(DatabasePath(), Schema());
    if (outcome != fw::OpenOutcome::Opened && outcome != fw::OpenOutcome::Created) return TellUnusable(outcome);
    if (!onServer) Database().OnDamage([] { TellUnusable(fw::OpenOutcome::Damaged); });
}

void SetUp() {
    Errors().DefineEntry(MsgNoFurtherEntry, "There is no further entry.", "No Further Entry",
                         fw::Severity::SeverityInform, "");
    Errors().SetHistoryThreshold(HistoryKept);
    Errors().SetHistoryViewLevel(fw::Severity::SeverityAsk);
    Errors().SetLogErrors(true);
    OpenDatabase();
}
void ShutDown() {
    Database().Close();
    Server().Close();
}

const fw::ProgramDefinition program{
    .modules = Modules,
    .threadBlock = &ThreadBlock,
    .threadBlockSize = sizeof ThreadBlock,
    .makeErrors = [] { return std::unique_ptr<fw::ErrorManager>(std::make_unique<LedgerErrors>()); },
    .logFile = LogPath,  // the ledger's own log, wherever it was started from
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
fw::PostgresDatabase& Server() { return *server; }
const std::string& ServerConninfo() { return serverConninfo; }
fw::SqlConnection& Records() { return onServer ? static_cast<fw::SqlConnection&>(*server) : *database; }
std::string& ServerOption() {
    static std::string given;
    return given;
}

rt::ButtonCode LedgerErrors::Report(std::string_view text, std::string_view caption, std::string_view icon,
                                    rt::ButtonSet buttons, rt::ButtonCode defaultButton, int32_t style) {
    const rt::ButtonCode shown = ErrorManager::Report(text, caption, icon, buttons, defaultButton, style);
    if (Silent() || HistoryThreshold() == 0 || CurrentLevel() == HistoryViewLevel()) return shown;
    return ShowWithHistory(caption, text, static_cast<int32_t>(rt::TextToInteger(std::string(icon))), buttons,
                           defaultButton);
}

}  // namespace ledger
