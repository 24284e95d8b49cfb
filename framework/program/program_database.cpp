// The program's database, when its definition names one (ProgramDefinition::database): made at
// process start, opened after the program's setUp, closed after its first window, destroyed at
// process end. Apart from the program's other steps, so that a program without one links none
// of it.
#include <memory>

#include "framework/program/module_loader.h"
#include "framework/program/program.h"
#include "framework/util/user_files.h"
#include "runtime/errorstate.h"

namespace fw {
namespace {

constexpr uint16_t MsgDatabaseUnusable = 26;  // "File Access Error": could not be opened
constexpr const char* ServerEngineModule = "libbrw_postgres_engine.so";

std::unique_ptr<SqliteDatabase> programDatabase;

const char* OutcomeName(OpenOutcome outcome) {
    switch (outcome) {
        case OpenOutcome::Foreign: return "foreign";
        case OpenOutcome::Damaged: return "damaged";
        case OpenOutcome::Newer: return "newer";
        case OpenOutcome::NetworkFileSystem: return "network file system";
        case OpenOutcome::Unreachable: return "unreachable";
        default: return "not writable";
    }
}

// The database named `where` (its file, or its server) cannot be used, for the reason `problem`.
void TellUnusable(OpenOutcome outcome, const std::string& problem, const std::string& where) {
    rt::SetFileError(rt::ErrFileSystem, OutcomeName(outcome), problem);
    Errors().RaiseAbout(MsgDatabaseUnusable, where);
}

constexpr ProgramDatabase::Steps SqliteSteps{
    .make = [] { programDatabase = std::make_unique<SqliteDatabase>(); },
    .open = [](const ProgramDatabase& d) { OpenOrEnd(*programDatabase, DataFilePath(d.file), *d.schema); },
    .close = [] { programDatabase->Close(); },
    .drop = [] { programDatabase.reset(); },
};

}  // namespace

ProgramDatabase::ProgramDatabase(const char* fileName, const DatabaseSchema* fileSchema)
    : file(fileName), schema(fileSchema), steps(fileName ? &SqliteSteps : nullptr) {}

void OpenOrEnd(SqliteDatabase& database, const std::string& path, const DatabaseSchema& schema) {
    const OpenOutcome outcome = database.Open(path, schema);
    if (outcome != OpenOutcome::Opened && outcome != OpenOutcome::Created)
        return TellUnusable(outcome, database.Problem(), path);
    database.OnDamage([&database, path] { TellUnusable(OpenOutcome::Damaged, database.Problem(), path); });
}

std::unique_ptr<ServerDatabase> OpenServerOrEnd(const std::string& conninfo, const DatabaseSchema& schema) {
    std::string why;
    if (UsedServerEngine() == nullptr) {
        using Engine = ServerEngine* (*)();
        if (auto engine = reinterpret_cast<Engine>(ModuleEntry(ServerEngineModule, "brw_PostgresEngine", why)))
            UseServerEngine(engine());
    }
    if (UsedServerEngine() == nullptr) {
        rt::SetFileError(rt::ErrFileSystem, "no server engine", why);
        Errors().RaiseAbout(MsgDatabaseUnusable, std::string("on a server: ") + ServerEngineModule);
        return nullptr;
    }
    std::unique_ptr<ServerDatabase> server = UsedServerEngine()->MakeDatabase();
    const OpenOutcome outcome = server->Open(conninfo, schema);
    if (outcome != OpenOutcome::Opened && outcome != OpenOutcome::Created)
        TellUnusable(outcome, server->Problem(), "on " + server->Server());
    return server;
}

SqliteDatabase& Database() {
    if (!programDatabase)
        rt::HALT(rt::ProgramMistakeExit, "the program names no database (ProgramDefinition::database)");
    return *programDatabase;
}

}  // namespace fw
