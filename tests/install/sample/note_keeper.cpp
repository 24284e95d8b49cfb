// Keeps one note: a record form opened for insert on the table "notes", completed by a scripted
// user on the headless screen. Prints what the table holds afterwards.
#include <cstdio>
#include <string>

#include "framework/errors/error_manager.h"
#include "framework/records/sql_record_source.h"
#include "framework/records/sqlite_database.h"
#include "framework/window/window_controller.h"
#include "runtime/headless/headless_screen.h"
#include "runtime/window.h"

namespace {

// The numbers follow the order of the controls in Definition(): ?TEXT is 1 and ?OK is 2.
// Reordering the controls means changing these too.
enum : int { NoteEntry = 1, OkButton };

struct Note {
    std::string TEXT;
    // One descriptor for each column that main names for the table, in the same order; offsetof
    // ties it to the member's place in Note.
    static const std::vector<rt::FieldDesc>& Layout() {
        static const std::vector<rt::FieldDesc> layout{{rt::Binding::Type::Text, offsetof(Note, TEXT)}};
        return layout;
    }
};

const rt::WindowDef& Definition() {
    static const rt::WindowDef definition{
        .module = "NoteKeeper",
        .label = "NOTE",
        .caption = "Note",
        .w = 160,
        .h = 40,
        .controls =
            {{.name = "?TEXT", .kind = rt::ControlKind::Entry, .text = "s40", .x = 8, .y = 8, .w = 140, .h = 10},
             {.name = "?OK", .kind = rt::ControlKind::Button, .text = "&OK", .x = 60, .y = 22}},
    };
    return definition;
}

class NoteForm : public fw::WindowController {
public:
    // The form keeps references and a bare pointer and owns none of them, so main declares the
    // source, the errors and the window before it.
    NoteForm(fw::SqlRecordSource& source, fw::ErrorManager& errors, rt::Window* window)
        : source_(source), errors_(errors), window_(window) {
        REQUEST = fw::Request::RequestInsert;
    }
    fw::HandlerResult Setup() override {
        if (const fw::HandlerResult r = WindowController::Setup(); r != fw::HandlerResult::ResultGoOn) return r;
        PRIMARY = &source_;
        ERRORS = &errors_;
        OKCONTROL = OkButton;
        FIRSTFIELD = NoteEntry;
        // PrepareUpdate comes after the members above are filled in and before the window opens;
        // when it gives anything but ResultGoOn, no window is shown.
        if (const fw::HandlerResult r = PrepareUpdate(); r != fw::HandlerResult::ResultGoOn) return r;
        OpenWindow(window_, nullptr);
        return fw::HandlerResult::ResultGoOn;
    }

private:
    fw::SqlRecordSource& source_;
    fw::ErrorManager& errors_;
    rt::Window* window_;
};

}  // namespace

// Exits with 2 for a wrong argument count, 1 when the database cannot be used or the form is not
// completed, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: note-keeper DATABASE NOTE\n");
        return 2;
    }
    rt::HeadlessScreen screen;
    screen.Play({rt::HeadlessScreen::Type(NoteEntry, argv[2]), rt::HeadlessScreen::Press(OkButton)});
    fw::ErrorContext context;
    fw::ErrorManager errors;
    errors.Setup(&context);
    fw::SqliteDatabase database;
    const fw::DatabaseSchema schema{0x4E4F5445,
                                    1,
                                    {"CREATE TABLE notes (id INTEGER PRIMARY KEY, version INTEGER, text TEXT)"}};
    if (const fw::OpenOutcome o = database.Open(argv[1], schema);
        o != fw::OpenOutcome::Created && o != fw::OpenOutcome::Opened) {
        std::fprintf(stderr, "note-keeper: %s\n", database.Problem().c_str());
        return 1;
    }
    Note note;
    // The source and the window's entry share the one buffer `note`, so what is typed into ?TEXT
    // is what the insert stores.
    fw::SqlRecordSource source(database, {"notes", {"text"}}, {&note, &Note::Layout(), sizeof note}, &errors);
    rt::RegisterWindowDefinition(Definition());
    // The definition must be registered first, under the same module and label that are asked for
    // here.
    const rt::OwnedWindow window(rt::pwopen("NoteKeeper", "NOTE", {rt::Binding(note.TEXT)}));
    NoteForm form(source, errors, window.get());
    const fw::Response response = form.Execute();
    // An aggregate without GROUP BY gives exactly one row, so a single Step is enough. Notes from
    // earlier runs on the same database are included: rows a and b print as "a;b".
    fw::Statement notes(database.Handle(), "SELECT group_concat(text, ';') FROM notes");
    notes.Step();
    std::printf("response %d, notes: %s\n", static_cast<int>(response), notes.Text(0).c_str());
    return response == fw::Response::ResponseCompleted ? 0 : 1;
}
