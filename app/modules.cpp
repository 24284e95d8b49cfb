#include "app/modules.h"

#include <optional>

#include "app/Brindleworth001/procedures.h"
#include "app/Brindleworth001/window_definitions.h"
#include "app/thread_variables.h"
#include "framework/errors/error_module.h"
#include "framework/program/prepare_window.h"
#include "framework/util/locks.h"
#include "runtime/window.h"

namespace app {

namespace {

// File-access module.
struct FileOpener {
    int32_t FILEID = 0;
    void* OPENER = nullptr;
};
rt::Queue<FileOpener> fileOpenerList;
std::optional<fw::ThreadLock> fileAccessLock;  // from process start to process end

// Edit-in-place module: its colour list and two prepared windows that nothing opens.
struct EditColour {
    int32_t COLOR = 0;
    char TEXT[25] = {};
    char TEXTKEY[25] = {};
};
rt::Queue<EditColour> editColourList;
const rt::WindowDef multiWindow{.module = "EditInPlace", .label = "$MULTIWINDOW", .caption = "Edit"};
const rt::WindowDef textWindow{.module = "EditInPlace", .label = "$TXTWINDOW", .caption = "Edit Text"};
rt::Window* preparedMulti = nullptr;
rt::Window* preparedText = nullptr;

// ---- Main module: the framework's, with the calculator's own per-thread variables -----------
void MainThreadStart() {
    PendingRequest() = fw::Request::RequestNone;
    LastResponse() = fw::Response::ResponseNone;
}

// Destroys a thread's instance of a per-thread text file, if the thread has one.
void DestroyThreadTextFile(rt::FileDef*& file) {
    if (!file) return;
    rt::FILE_DESTROY(*file, 1);
    delete file;
    file = nullptr;
}

// ---- File-access module -------------------------------------------------------------------
void FileAccessProcessStart() {
    fileOpenerList.Free();
    fileAccessLock.emplace();
}
void FileAccessProcessEnd() {
    fileAccessLock.reset();
    fileOpenerList.Free();
}
void FileAccessThreadStart() { ThreadFileRegistry() = new FileRegistry(); }
void FileAccessThreadEnd() {
    DestroyThreadTextFile(ThreadFileAccessText());
    delete ThreadFileRegistry();
    ThreadFileRegistry() = nullptr;
}

// ---- A second framework module: only its per-thread text file ---------------------------------
void FrameworkThreadEnd() { DestroyThreadTextFile(ThreadFrameworkText()); }

// ---- Edit-in-place module -----------------------------------------------------------------
void EditInPlaceProcessStart() {
    editColourList.Free();
    preparedMulti = fw::PrepareWindow(multiWindow);
    preparedText = fw::PrepareWindow(textWindow);
}
void EditInPlaceProcessEnd() {
    rt::freewindow(preparedMulti);
    rt::freewindow(preparedText);
    editColourList.Free();
}

// The main module first; five modules have steps, the other twelve none.
const rt::ModuleEntry Modules[ModuleCount] = {
    fw::MainModule,
    {.ProcessStartStep = FileAccessProcessStart,
     .ProcessEndStep = FileAccessProcessEnd,
     .ThreadStartStep = FileAccessThreadStart,
     .ThreadEndStep = FileAccessThreadEnd},
    {.ThreadEndStep = FrameworkThreadEnd},
    {.ProcessStartStep = EditInPlaceProcessStart, .ProcessEndStep = EditInPlaceProcessEnd},
    fw::ErrorModule,
};

// Every window the calculator prepares, registered and checked when it starts.
const fw::ProgramWindow Windows[] = {{&app001::MainWindowDefinition(), &app001::MainFields()},
                                     {&app001::DataWindowDefinition(), &app001::DataFields()},
                                     {&multiWindow},
                                     {&textWindow}};

const fw::ProgramDefinition calculator{.windows = Windows,
                                       .modules = Modules,
                                       .threadBlock = &ThreadBlock,
                                       .threadBlockSize = sizeof ThreadBlock,
                                       .threadStart = MainThreadStart,
                                       .threadSetUp = app001::ThreadSetup,
                                       .threadCleanup = app001::ThreadCleanup,
                                       .run = app001::Main};

}  // namespace

const fw::ProgramDefinition& Program() { return calculator; }
const rt::ProgramHeader& Header() { return fw::ProgramHeader(calculator); }

}  // namespace app
