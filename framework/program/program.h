// A program's standard set-up: its main module's steps, its three global services, the per-thread
// error context and navigation request, and its main sequence. A program gives its own parts in a
// ProgramDefinition; the framework runs them in one order:
//   process start: the runtime's init; the program's windows registered, they and its tables
//                  checked; the matcher, the error manager, the settings store, the program's
//                  database (not yet open); the program's processStart; the other modules' steps
//   thread start:  the thread's ErrorContext, NavigationRequest 0; the program's threadStart; on
//                  every thread but the first, its threadSetUp
//   main sequence: the error log named, the error manager set up with the first thread's
//                  context, the matcher set up and configured, the settings store set up; the
//                  program's threadSetUp for the first thread, its setUp, its database opened,
//                  its first window (run), its database closed, its shutDown; the settings store
//                  shut down and torn down, the matcher torn down
//   thread end:    the program's threadCleanup, its threadEnd; the thread's ErrorContext destroyed
//   process end:   the program's processEnd; its database, the settings store, then the error
//                  manager destroyed
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "framework/errors/error_context.h"
#include "framework/errors/error_manager.h"
#include "framework/records/server_engine.h"
#include "framework/records/sql_record_source.h"
#include "framework/records/sqlite_database.h"
#include "framework/settings/settings_store.h"
#include "framework/util/fuzzy_matcher.h"
#include "runtime/process.h"

namespace fw {

// The framework's per-thread variables. A program's per-thread block begins with them.
struct ThreadVariables {
    // The thread's ErrorContext, constructed in place by the thread-start step.
    alignas(ErrorContext) unsigned char ErrorContextStorage[sizeof(ErrorContext)];
    int32_t NavigationRequest;  // the thread's record-navigation request
};

// A window the program opens: its definition, registered when the program starts, and the layout
// of the record whose fields its controls show, in their order (null: it binds none).
struct ProgramWindow {
    const rt::WindowDef* definition;
    const std::vector<rt::FieldDesc>* fields = nullptr;
};
// A record table the program reads, with the layout of the record its rows are read into.
struct ProgramTable {
    const RecordTable* table;
    const std::vector<rt::FieldDesc>* fields;
};
// The program's database: the file's name in its data folder (DataFilePath) and its schema.
// Its steps are named only by a program that gives a file, so that a program with none links
// nothing of SQLite.
struct ProgramDatabase {
    struct Steps {
        void (*make)();                        // the process's database, not yet open
        void (*open)(const ProgramDatabase&);  // OpenOrEnd of the file in the data folder
        void (*close)();
        void (*drop)();
    };
    const char* file = nullptr;  // null: the program has none of its own
    const DatabaseSchema* schema = nullptr;
    const Steps* steps = nullptr;

    constexpr ProgramDatabase() = default;
    ProgramDatabase(const char* fileName, const DatabaseSchema* fileSchema);
};

struct ProgramDefinition {
    // The program's name, given once: its folder under the user's XDG folders, where its settings
    // (<name>.ini), data (DataFilePath) and error log (<name>.log) go. Null: "brindleworth",
    // with the calculator's settings file and "QOXError.Log" in the current folder.
    const char* name = nullptr;
    // Its windows and tables, checked when it starts: a binding or a column that does not fit ends
    // the start with one line naming the window and the control (or the table and the field).
    std::span<const ProgramWindow> windows;
    std::span<const ProgramTable> tables;
    // Opened after setUp and closed after the first window (Database); one that cannot be used is
    // told as message 26, which ends the program.
    ProgramDatabase database;
    // MainModule first, ErrorModule among them (empty: those two alone).
    std::span<const rt::ModuleEntry> modules;
    // The program's block, beginning with ThreadVariables (null: the framework's own, without more).
    void* threadBlock = nullptr;
    std::size_t threadBlockSize = 0;
    // The program's own error manager (null: fw::ErrorManager).
    std::unique_ptr<ErrorManager> (*makeErrors)() = nullptr;
    // Where the error log and the settings go, when not where the name puts them.
    std::string (*logFile)() = nullptr;
    std::string (*settingsFile)() = nullptr;
    rt::Step processStart = nullptr, processEnd = nullptr;    // the program's process-wide objects
    rt::Step threadStart = nullptr, threadEnd = nullptr;      // its own per-thread variables
    rt::Step threadSetUp = nullptr, threadCleanup = nullptr;  // its modules' per-thread set-up
    rt::Step setUp = nullptr;                                 // before the first window
    rt::Step run = nullptr;                                   // the first window, until it closes
    rt::Step shutDown = nullptr;                              // after it
};

// The main module's steps, run for the program last handed to ProgramHeader.
void MainProcessStart();
void MainProcessEnd();
void MainThreadStart();
void MainThreadEnd();
inline constexpr rt::ModuleEntry MainModule{.ProcessStartStep = MainProcessStart,
                                            .ProcessEndStep = MainProcessEnd,
                                            .ThreadStartStep = MainThreadStart,
                                            .ThreadEndStep = MainThreadEnd};

// The runtime's header for the program; the main module's steps and MainSequence run its parts.
const rt::ProgramHeader& ProgramHeader(const ProgramDefinition& program);
void MainSequence();
// sysinit and sysstart around MainSequence: the process's exit code (0 when sysinit refuses).
int RunProgram(const ProgramDefinition& program);

// The process-wide services, alive from the main module's process-start step to its end step.
FuzzyMatcher& Matcher();
ErrorManager& Errors();
SettingsStore& Settings();
// The program's database (ProgramDefinition::database), open while its first window is up.
SqliteDatabase& Database();

// Opens the file; one that cannot be used, now or once damage is found in it later, is told as
// message 26 naming the file and why, which ends the program, and the file is left as it was.
void OpenOrEnd(SqliteDatabase& database, const std::string& path, const DatabaseSchema& schema);
// Connects to the server by the connection string, through the server engine (UsedServerEngine,
// else the one its module gives); one that cannot be used, or an engine that cannot be loaded, is
// told as message 26 naming the server (never its password) and why, which ends the program; null
// then.
std::unique_ptr<ServerDatabase> OpenServerOrEnd(const std::string& conninfo, const DatabaseSchema& schema);

// The calling thread's framework variables.
ErrorContext& ThreadErrorContext();
int32_t& NavigationRequest();

}  // namespace fw
