// Deliberately wrong programs on the standard set-up: each mistake in the program's own data ends
// its start with exit code 70 and one line on stderr naming the window and the control (or the
// table and the field), never a silent exit 0.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <span>
#include <string>

#include "framework/errors/error_module.h"
#include "framework/program/prepare_window.h"
#include "framework/program/program.h"
#include "framework/records/sql_record_source.h"
#include "framework/records/sqlite_database.h"
#include "runtime/headless/headless_screen.h"

namespace {

// Starts programs that each carry one mistake and checks the exit code and the message they end
// with. Mistakes come in two tables: those met while the program's run step executes, and those in
// the windows and tables it declares, which must stop it before that step. Both go through
// ExpectTold, which runs the program in a child process, since a mistake ends the whole process.
// The remaining tests cover windows that fit and a definition that was not declared. The variables
// here serve merely as binding targets: two texts and two numbers.
std::string name, extra;
int32_t age = 0, member = 0;

// Four controls, but the button takes no value, so a fitting list has three bindings in this
// order: text, number, number. The messages expected below count on that 3.
const rt::WindowDef form{
    .module = "Mistakes",
    .label = "FORM",
    .caption = "Person",
    .controls = {{.name = "?NAME", .kind = rt::ControlKind::Entry, .text = "s20"},
                 {.name = "?AGE", .kind = rt::ControlKind::Entry, .text = "n3"},
                 {.name = "?MEMBER", .kind = rt::ControlKind::Check, .text = "Member"},
                 {.name = "?OK", .kind = rt::ControlKind::Button, .text = "OK"}},
};

// Registers the form first, because PrepareWindow is given just the module and label and must find
// the definition by them. A list that does not fit ends the process inside PrepareWindow.
void Prepare(std::vector<rt::Binding> bindings) {
    rt::RegisterWindowDefinition(form);
    const rt::OwnedWindow window(fw::PrepareWindow(form.module, form.label, std::move(bindings)));
}

// A record of two fields that is wrong in two ways at once: too short for the form's three value
// controls, and too long for a table with one column.
struct Person {
    std::string NAME;
    int32_t AGE = 0;
    // The layout is built on the first call and lives until the program ends, so its address can
    // be stored in the tables below, even while globals are still being initialised.
    static const std::vector<rt::FieldDesc>& Layout() {
        static const std::vector<rt::FieldDesc> layout{{rt::Binding::Type::Text, offsetof(Person, NAME)},
                                                       {rt::Binding::Type::Long, offsetof(Person, AGE)}};
        return layout;
    }
};

// A record table whose columns are not the record's fields.
void ShortTable() {
    fw::SqliteDatabase database;
    // The process id keeps test processes running side by side from sharing one database file.
    const std::string path = std::filesystem::temp_directory_path() / ("brw-mistakes-" + std::to_string(getpid()));
    database.Open(path, {0x50455253, 1, {"CREATE TABLE people (id INTEGER PRIMARY KEY, version INTEGER, name TEXT)"}});
    Person person;
    // The list names one column while the layout has two fields, so AGE, field 2, is left without
    // one.
    fw::SqlRecordSource source(database, {"people", {"name"}}, {&person, &Person::Layout(), sizeof person},
                               &fw::Errors());
}

struct Mistake {
    const char* what;
    rt::Step run;
    // GoogleTest searches stderr for the pattern, so it need not cover the whole line. Question
    // marks and parentheses that belong to the message are escaped.
    const char* told;  // a regular expression of the line on stderr
};
// GoogleTest finds this by argument lookup and prints the case's description where it would
// otherwise dump the struct's bytes.
void PrintTo(const Mistake& mistake, std::ostream* out) { *out << mistake.what; }

const Mistake mistakes[] = {
    {"a window never registered", [] { fw::PrepareWindow("Mistakes", "NOPE", {}); },
     "window NOPE of Mistakes is not registered"},
    {"a binding too few",
     [] {
         // Two bindings cover controls 1 and 2, so control 3, the check box, is the one named.
         Prepare({rt::Binding(name), rt::Binding(age)});
     },
     "window FORM of Mistakes: controls taking a value: 3, bindings: 2; control 3 \\?MEMBER \\(check box\\) has none"},
    {"a binding too many",
     [] {
         Prepare({rt::Binding(name), rt::Binding(age), rt::Binding(member), rt::Binding(extra)});
     },
     "window FORM of Mistakes: controls taking a value: 3, bindings: 4; binding 4 has no control"},
    {"two bindings in the wrong order",
     [] {
         // With the first two swapped, bindings 1 and 2 are both of the wrong type; the expected
         // message names the first.
         Prepare({rt::Binding(age), rt::Binding(name), rt::Binding(member)});
     },
     "window FORM of Mistakes: binding 1 is a number, which control 1 \\?NAME \\(entry s20\\) cannot take"},
    {"a text for a check box",
     [] {
         // The count is right here, so the type alone is at fault: extra is a text where the check
         // box needs a number.
         Prepare({rt::Binding(name), rt::Binding(age), rt::Binding(extra)});
     },
     "window FORM of Mistakes: binding 3 is a text, which control 3 \\?MEMBER \\(check box\\) cannot take"},
    {"a table in a database never named", [] { fw::Database(); },
     "the program names no database \\(ProgramDefinition::database\\)"},
    {"a table with a column too few", ShortTable,
     "record table people: 1 columns for 2 fields of its record: field 2 has no column"},
};

fw::ThreadVariables threadBlock{};
const rt::ModuleEntry modules[] = {fw::MainModule, fw::ErrorModule};

// Each program in a home of its own.
class ProgramHome : public ::testing::Test {
protected:
    void SetUp() override {
        // The threadsafe style runs the test binary anew for the child instead of carrying on from
        // a bare fork, so the program starts in a fresh process.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        char pattern[] = "/tmp/brw-mistakes-XXXXXX";
        home_ = mkdtemp(pattern);
        setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(home_); }

    // The program, run on the headless screen, ends with the mistake's code and `told` on stderr.
    static void ExpectTold(const fw::ProgramDefinition& program, const char* told, const char* what) {
        // The exit after RunProgram turns a program that returns normally into exit code 0, which
        // differs from the expected code and fails the test.
        EXPECT_EXIT(
            {
                rt::HeadlessScreen screen;
                fw::RunProgram(program);
                std::exit(0);
            },
            ::testing::ExitedWithCode(rt::ProgramMistakeExit), told)
            << what;
    }

    std::string home_;
};
// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from ProgramHome.
class ProgramMistakes : public ProgramHome, public ::testing::WithParamInterface<Mistake> {};

TEST_P(ProgramMistakes, EndTheStartNamingTheWindowAndTheControl) {
    const Mistake& mistake = GetParam();
    const fw::ProgramDefinition program{.modules = modules,
                                        .threadBlock = &threadBlock,
                                        .threadBlockSize = sizeof threadBlock,
                                        .run = mistake.run};
    ExpectTold(program, mistake.told, mistake.what);
}

std::string TestName(const char* what) {
    std::string test = what;
    // GoogleTest accepts only letters, digits and underscores in these names, so "a binding too
    // few" becomes "a_binding_too_few". Descriptions within one table must stay distinct after
    // this. The cast is needed because isalnum is undefined for negative char values.
    for (char& c : test) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return test;
}

INSTANTIATE_TEST_SUITE_P(Each, ProgramMistakes, ::testing::ValuesIn(mistakes),
                         [](const ::testing::TestParamInfo<Mistake>& param) { return TestName(param.param.what); });

// The same mistakes in the windows and tables a program declares end its start, before its first
// window: a program that got as far as running would exit 0 here.
const std::vector<rt::FieldDesc> numberFirst{{rt::Binding::Type::Long, 0},
                                             {rt::Binding::Type::Text, 0},
                                             {rt::Binding::Type::Long, 0}};
// The types match the form's value controls in order. The offsets can all be 0 because these
// layouts are declared for checking and no record is read through them.
const std::vector<rt::FieldDesc> fits{{rt::Binding::Type::Text, 0},
                                      {rt::Binding::Type::Long, 0},
                                      {rt::Binding::Type::Long, 0}};
const fw::RecordTable people{"people", {"name"}};
const fw::ProgramWindow fewer[] = {{&form, &Person::Layout()}};
const fw::ProgramWindow swapped[] = {{&form, &numberFirst}};
const fw::ProgramWindow right[] = {{&form, &fits}};
// Reuses Person's two fields against the single column of people. Its case pairs it with the
// fitting window, so the table is the sole mistake.
const fw::ProgramTable shortTable[] = {{&people, &Person::Layout()}};
// Shares module and label with form and differs in its caption, which shows that those two alone
// make a window's name.
const rt::WindowDef sameName{.module = "Mistakes", .label = "FORM", .caption = "Another form"};
const fw::ProgramWindow twice[] = {{&form, &fits}, {&sameName}};

struct StartMistake {
    const char* what;
    // The spans own nothing; they point at the arrays above, which last as long as the program.
    std::span<const fw::ProgramWindow> windows;
    std::span<const fw::ProgramTable> tables;
    const char* told;
};
void PrintTo(const StartMistake& mistake, std::ostream* out) { *out << mistake.what; }

const StartMistake startMistakes[] = {
    {"a field too few",
     fewer,
     {},
     "window FORM of Mistakes: controls taking a value: 3, bindings: 2; control 3 \\?MEMBER \\(check box\\) has none"},
    {"fields in the wrong order",
     swapped,
     {},
     "window FORM of Mistakes: binding 1 is a number, which control 1 \\?NAME \\(entry s20\\) cannot take"},
    {"a table with a column too few", right, shortTable,
     "record table people: 1 columns for 2 fields of its record: field 2 has no column"},
    {"two windows by one name", twice, {}, "window FORM of Mistakes is named by two of the program's windows"},
};

class StartMistakes : public ProgramHome, public ::testing::WithParamInterface<StartMistake> {};

TEST_P(StartMistakes, EndTheStartBeforeTheFirstWindow) {
    const StartMistake& mistake = GetParam();
    // Reaching run would exit with 0 and fail the case, so passing proves the mistake was caught
    // earlier.
    const fw::ProgramDefinition program{.windows = mistake.windows, .tables = mistake.tables, .run = [] {
                                            std::exit(0);
                                        }};
    ExpectTold(program, mistake.told, mistake.what);
}

INSTANTIATE_TEST_SUITE_P(Each, StartMistakes, ::testing::ValuesIn(startMistakes),
                         [](const ::testing::TestParamInfo<StartMistake>& param) {
                             return TestName(param.param.what);
                         });

// A program whose windows fit runs, and opens them by their definitions.
TEST_F(ProgramHome, DeclaredWindowsThatFitAreRegisteredAndOpen) {
    const fw::ProgramDefinition program{
        .windows = right, .run = [] {
            struct {
                std::string name;
                int32_t age = 0, member = 0;
            } person;
            // Unlike the layouts above, this one needs real offsets, because the window is bound
            // to the fields of person.
            const std::vector<rt::FieldDesc> layout{{rt::Binding::Type::Text, offsetof(decltype(person), name)},
                                                    {rt::Binding::Type::Long, offsetof(decltype(person), age)},
                                                    {rt::Binding::Type::Long, offsetof(decltype(person), member)}};
            // Nothing here registers the form; being listed in the program's windows is enough for
            // it to open.
            const rt::OwnedWindow window(fw::PrepareWindow(form, {&person, &layout, sizeof person}));
            // The 4 counts the button too, not just the three controls that take values.
            std::fprintf(stderr, "opened %d controls\n", static_cast<int>(window->controls.size()));
            std::exit(0);
        }};
    // No exit follows RunProgram here, so the test passes only if run itself got as far as its own
    // exit.
    EXPECT_EXIT(
        {
            rt::HeadlessScreen screen;
            fw::RunProgram(program);
        },
        ::testing::ExitedWithCode(0), "opened 4 controls");
}

// A definition the program never declared is refused when it is opened by it.
TEST_F(ProgramHome, AnUndeclaredDefinitionIsNamed) {
    // Static, so that the lambda below can use it without a capture and still serve as the
    // program's run step.
    static const rt::WindowDef stray{.module = "Mistakes", .label = "STRAY"};
    const fw::ProgramDefinition program{.windows = right, .run = [] { fw::PrepareWindow(stray); }};
    ExpectTold(program, "window STRAY of Mistakes is not among the program's windows", "an undeclared definition");
}

// Runs in the test process itself, without a program start, as the fitting counterpart of the
// Prepare cases. The window comes back as a plain pointer, so the test frees it.
TEST(ProgramMistakes, BindingsThatFitPrepareTheWindow) {
    rt::RegisterWindowDefinition(form);
    rt::Window* window = fw::PrepareWindow(form.module, form.label,
                                           {rt::Binding(name), rt::Binding(age), rt::Binding(member)});
    EXPECT_NE(window, nullptr);
    rt::freewindow(window);
}

}  // namespace
