// The smallest program on real windows: one window with a note entry, on the framework's
// standard set-up, launched as every program is. Closing the window ends it.
#include "framework/errors/error_module.h"
#include "framework/program/launch.h"
#include "framework/program/procedure_window.h"
#include "runtime/window.h"

namespace {

std::string note;

const rt::WindowDef definition{
    .module = "NoteWindow",
    .label = "NOTE",
    .caption = "Note window",
    .w = 160,
    .h = 40,
    .controls = {{.name = "?NOTE", .kind = rt::ControlKind::Entry, .text = "s40", .x = 8, .y = 8, .w = 140, .h = 10}},
};

void Run() {
    rt::RegisterWindowDefinition(definition);
    const rt::OwnedWindow window(rt::pwopen(definition.module, definition.label, {rt::Binding(note)}));
    fw::ProcedureWindow("Note", window.get()).Execute();
}

fw::ThreadVariables threadBlock{};
const rt::ModuleEntry modules[] = {fw::MainModule, fw::ErrorModule};
const fw::ProgramDefinition program{.name = "note-window",
                                    .modules = modules,
                                    .threadBlock = &threadBlock,
                                    .threadBlockSize = sizeof threadBlock,
                                    .run = Run};

}  // namespace

int main(int argc, char** argv) {
    fw::LaunchProgram(argc, argv, {"A note in a window.", "1.0", {"org.example.NoteWindow", "note-window", {}}},
                      program);
}
