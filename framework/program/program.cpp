#include "framework/program/program.h"

#include <new>
#include <optional>

#include "framework/errors/error_log.h"
#include "framework/errors/error_module.h"
#include "framework/program/prepare_window.h"
#include "framework/util/user_files.h"
#include "runtime/errorstate.h"
#include "runtime/threads.h"

namespace fw {

namespace {

const ProgramDefinition* program = nullptr;  // the one ProgramHeader was last given
ProgramDefinition standardProgram;           // it, with the framework's thread block when it has none
rt::ProgramHeader header;

std::optional<FuzzyMatcher> matcher;  // no destruction step: it lives to the process's end
std::unique_ptr<ErrorManager> errors;
std::unique_ptr<SettingsStore> settings;
const rt::ModuleEntry StandardModules[] = {MainModule, ErrorModule};
ThreadVariables standardBlock{};  // for a program with no per-thread variables of its own

void RunStep(rt::Step step) {
    if (step) step();
}

// The calling thread's copy of one of the framework's variables in the program's block.
template <class T>
T& ThreadSlot(T& variable) {
    return *static_cast<T*>(rt::THR_GetInstance(&variable, program->threadBlock));
}
ThreadVariables& Block() { return *static_cast<ThreadVariables*>(program->threadBlock); }

}  // namespace

const rt::ProgramHeader& ProgramHeader(const ProgramDefinition& definition) {
    program = &definition;
    if (definition.name) SetProgramFolder(definition.name);
    const std::span<const rt::ModuleEntry> modules = definition.modules.empty()
                                                         ? std::span<const rt::ModuleEntry>(StandardModules)
                                                         : definition.modules;
    if (!definition.threadBlock) {
        standardProgram = definition;
        standardProgram.threadBlock = &standardBlock;
        standardProgram.threadBlockSize = sizeof standardBlock;
        program = &standardProgram;
    }
    header = {modules.data(), modules.size(), program->threadBlock, program->threadBlockSize, nullptr, nullptr};
    return header;
}

void MainProcessStart() {
    rt::init();
    // Before any module's process-start step prepares one; its mistakes end the start before
    // anything is shown.
    RegisterProgramWindows(*program);
    matcher.emplace();
    errors = program->makeErrors ? program->makeErrors() : std::make_unique<ErrorManager>();
    settings = std::make_unique<SettingsStore>();
    if (program->database.steps) program->database.steps->make();
    RunStep(program->processStart);
}

void MainProcessEnd() {
    RunStep(program->processEnd);
    if (program->database.steps) program->database.steps->drop();
    settings.reset();
    errors.reset();
}

void MainThreadStart() {
    new (ThreadSlot(Block().ErrorContextStorage)) ErrorContext();
    NavigationRequest() = 0;
    RunStep(program->threadStart);
    // The first thread runs the program's per-thread set-up from the main sequence, once the
    // global services exist.
    if (rt::THREAD() != 1) RunStep(program->threadSetUp);
}

void MainThreadEnd() {
    RunStep(program->threadCleanup);
    RunStep(program->threadEnd);
    ThreadErrorContext().~ErrorContext();
}

void MainSequence() {
    ErrorContext& context = ThreadErrorContext();
    rt::code();
    const std::string name = program->name ? program->name : "";
    if (program->logFile || program->name) {
        SetErrorLogFile(program->logFile ? program->logFile() : StateFilePath(name + ".log"));
    }
    Errors().Setup(&context);
    Matcher().Setup();
    Matcher().Configure(MatchOptionNoCase, 1);
    Matcher().Configure(MatchOptionWordOnly, 0);
    const std::string settingsFile = program->settingsFile ? program->settingsFile()
                                     : program->name       ? ConfigFilePath(name + ".ini")
                                                           : "";
    Settings().Setup(settingsFile, NvTypeIni, 0);
    RunStep(program->threadSetUp);
    RunStep(program->setUp);
    if (program->database.steps) program->database.steps->open(program->database);
    RunStep(program->run);
    if (program->database.steps) program->database.steps->close();
    RunStep(program->shutDown);
    Settings().OnShutdown();
    Settings().Teardown();
    Matcher().Teardown();
}

int RunProgram(const ProgramDefinition& definition) {
    if (!rt::sysinit(0, &ProgramHeader(definition), 0)) return 0;
    return rt::sysstart(MainSequence);
}

FuzzyMatcher& Matcher() { return *matcher; }
ErrorManager& Errors() { return *errors; }
SettingsStore& Settings() { return *settings; }
ErrorContext& ThreadErrorContext() { return *reinterpret_cast<ErrorContext*>(ThreadSlot(Block().ErrorContextStorage)); }
int32_t& NavigationRequest() { return ThreadSlot(Block().NavigationRequest); }

}  // namespace fw
