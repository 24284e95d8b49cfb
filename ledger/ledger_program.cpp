#include "ledger/ledger_program.h"

#include <memory>
#include <new>
#include <optional>

#include "framework/errors/error_log.h"
#include "framework/errors/error_module.h"
#include "ledger/ledger_book.h"
#include "ledger/procedures.h"
#include "runtime/errorstate.h"
#include "runtime/files.h"
#include "runtime/threads.h"
#include "runtime/window.h"

namespace ledger {

namespace {

constexpr int32_t HistoryKept = 20;           // messages the history dialog lists
constexpr uint16_t MsgDatabaseUnusable = 26;  // "File Access Error": could not be opened

// Every thread's own variables; each thread's copy starts from this block.
struct ThreadVariables {
    alignas(fw::ErrorContext) unsigned char ErrorContextStorage[sizeof(fw::ErrorContext)];
    int32_t NavigationRequest;
};
ThreadVariables ThreadBlock{};

template <class T>
T& ThreadSlot(T& variable) {
    return rt::INSTANCE(variable, ThreadBlock);
}
fw::ErrorContext& ThreadErrorContext() {
    return *reinterpret_cast<fw::ErrorContext*>(ThreadSlot(ThreadBlock.ErrorContextStorage));
}

std::optional<fw::FuzzyMatcher> matcher;
std::unique_ptr<LedgerErrors> errors;
std::unique_ptr<fw::SettingsStore> settings;
std::unique_ptr<fw::SqliteDatabase> database;

void ProcessStart() {
    rt::init();
    matcher.emplace();
    errors = std::make_unique<LedgerErrors>();
    settings = std::make_unique<fw::SettingsStore>();
    database = std::make_unique<fw::SqliteDatabase>();
}
void ProcessEnd() {
    database.reset();
    settings.reset();
    errors.reset();
}
void ThreadStart() {
    new (ThreadSlot(ThreadBlock.ErrorContextStorage)) fw::ErrorContext();
    NavigationRequest() = 0;
}
void ThreadEnd() { ThreadErrorContext().~ErrorContext(); }

const rt::ModuleEntry Modules[] = {
    {.ProcessStartStep = ProcessStart,
     .ProcessEndStep = ProcessEnd,
     .ThreadStartStep = ThreadStart,
     .ThreadEndStep = ThreadEnd},
    {.ProcessStartStep = fw::ErrorModuleProcessStart,
     .ProcessEndStep = fw::ErrorModuleProcessEnd,
     .LinkStep = fw::ErrorModuleLink},
};
const rt::ProgramHeader header{Modules, std::size(Modules), &ThreadBlock, sizeof ThreadBlock, nullptr, nullptr};

const char* OutcomeName(fw::OpenOutcome outcome) {
    switch (outcome) {
        case fw::OpenOutcome::Foreign: return "foreign";
        case fw::OpenOutcome::Damaged: return "damaged";
        case fw::OpenOutcome::Newer: return "newer";
        case fw::OpenOutcome::NetworkFileSystem: return "network file system";
        default: return "not writable";
    }
}

// Tells that the ledger's file cannot be used, as a fatal error, which ends the program.
void TellUnusable(fw::OpenOutcome outcome) {
    rt::SetFileError(rt::ErrFileSystem, OutcomeName(outcome), Database().Problem());
    if (fw::ErrorContext* context = Errors().ThreadContext()) context->V.FILENAME = DatabasePath();
    Errors().Raise(MsgDatabaseUnusable);
}

// Opens the ledger's file; one that cannot be used, now or once damage is found in it later, is
// told, and the file is left as it was.
void OpenDatabase() {
    const fw::OpenOutcome outcome = Database().Open(DatabasePath(), Schema());
    if (outcome != fw::OpenOutcome::Opened && outcome != fw::OpenOutcome::Created) return TellUnusable(outcome);
    Database().OnDamage([] { TellUnusable(fw::OpenOutcome::Damaged); });
}

}  // namespace

const rt::ProgramHeader& Header() { return header; }
fw::ErrorManager& Errors() { return *errors; }
fw::SettingsStore& Settings() { return *settings; }
fw::FuzzyMatcher& Matcher() { return *matcher; }
fw::SqliteDatabase& Database() { return *database; }
int32_t& NavigationRequest() { return ThreadSlot(ThreadBlock.NavigationRequest); }

rt::ButtonCode LedgerErrors::Report(std::string_view text, std::string_view caption, std::string_view icon,
                                    rt::ButtonSet buttons, rt::ButtonCode defaultButton, int32_t style) {
    const rt::ButtonCode shown = ErrorManager::Report(text, caption, icon, buttons, defaultButton, style);
    if (Silent() || HistoryThreshold() == 0 || CurrentLevel() == HistoryViewLevel()) return shown;
    return ShowWithHistory(caption, text, static_cast<int32_t>(rt::TextToInteger(std::string(icon))), buttons,
                           defaultButton);
}

void MainSequence() {
    rt::code();
    fw::SetErrorLogFile(LogPath());  // the ledger's own log, wherever it was started from
    Errors().Setup(&ThreadErrorContext());
    Errors().DefineEntry(MsgNoFurtherEntry, "There is no further entry.", "No Further Entry", fw::SeverityInform, "");
    Errors().SetHistoryThreshold(HistoryKept);
    Errors().SetHistoryViewLevel(fw::SeverityAsk);
    Errors().SetLogErrors(true);
    Matcher().Setup();
    Matcher().Configure(fw::MatchOptionNoCase, 1);
    Matcher().Configure(fw::MatchOptionWordOnly, 0);
    Settings().Setup(SettingsPath(), fw::NvTypeIni, 0);
    OpenDatabase();
    Browse();
    Database().Close();
    Settings().OnShutdown();
    Settings().Teardown();
    Matcher().Teardown();
}

int Run() {
    if (!rt::sysinit(0, &Header(), 0)) return 0;
    return rt::sysstart(MainSequence);
}

}  // namespace ledger
