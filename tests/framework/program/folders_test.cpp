// A program that gives its name keeps its settings, data and log in folders of that name, not in
// the calculator's.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "framework/errors/error_module.h"
#include "framework/program/prepare_window.h"
#include "framework/program/procedure_window.h"
#include "framework/program/program.h"
#include "framework/records/sqlite_database.h"
#include "framework/util/user_files.h"
#include "runtime/headless/headless_screen.h"

namespace {

// Runs a one-window program from start to end on a headless screen, then inspects the files it
// left behind. The test first points the three XDG folders into a temporary home, because the
// program must find them there when it starts. Run then opens the window and raises one error, and
// once the program has ended the test looks for its settings section and its log line under
// note-taker.
std::string note;
const rt::WindowDef definition{
    .module = "NoteTaker",
    .label = "NOTE",
    .caption = "Note",
    .w = 120,
    .h = 30,
    .controls = {{.name = "?NOTE", .kind = rt::ControlKind::Entry, .text = "s20"}},
};

// Opens its window, which the headless screen closes, and tells one error, which is logged.
void Run() {
    rt::RegisterWindowDefinition(definition);
    const rt::OwnedWindow window(fw::PrepareWindow(definition.module, definition.label, {rt::Binding(note)}));
    fw::ProcedureWindow("Note", window.get()).Execute();
    fw::Errors().SetLogErrors(true);
    fw::Errors().SetSilent(true);
    fw::Errors().Raise(7);
}

fw::ThreadVariables threadBlock{};
const rt::ModuleEntry modules[] = {fw::MainModule, fw::ErrorModule};
const fw::ProgramDefinition program{.name = "note-taker",
                                    .modules = modules,
                                    .threadBlock = &threadBlock,
                                    .threadBlockSize = sizeof threadBlock,
                                    .run = Run};

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ProgramFolders, FollowTheProgramsName) {
    // mkdtemp writes the real folder name over the X's, so the pattern must be a writable array
    // and not a string literal.
    char pattern[] = "/tmp/brw-folders-XXXXXX";
    const std::filesystem::path home = mkdtemp(pattern);
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
        // The 1 replaces a value the environment already has. Each variable gets a subfolder of
        // its own name, so a file written to the wrong kind of folder fails the checks below.
        setenv(variable, (home / variable).c_str(), 1);
    }
    {
        // The inner scope destroys the screen before the files are read.
        rt::HeadlessScreen screen;
        ASSERT_EQ(rt::sysinit(0, &fw::ProgramHeader(program), 0), 1);
        EXPECT_EQ(rt::sysstart(fw::MainSequence), 0);
    }
    EXPECT_NE(Read(home / "XDG_CONFIG_HOME/note-taker/note-taker.ini").find("[Note]"), std::string::npos);
    EXPECT_NE(
        Read(home / "XDG_STATE_HOME/note-taker/note-taker.log").find("This record was changed by another station."),
        std::string::npos);
    EXPECT_EQ(fw::DataFilePath("notes.sqlite3"), (home / "XDG_DATA_HOME/note-taker/notes.sqlite3").string());
    EXPECT_FALSE(std::filesystem::exists(home / "XDG_CONFIG_HOME/brindleworth"));
    EXPECT_FALSE(std::filesystem::exists("QOXError.Log"));
    std::filesystem::remove_all(home);
}

}  // namespace
