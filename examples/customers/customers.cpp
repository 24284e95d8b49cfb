// A customer list: a browse window over its own SQLite table, and a record form that inserts,
// changes and deletes a customer.
#include <algorithm>

#include "framework/errors/error_module.h"
#include "framework/program/launch.h"
#include "framework/program/prepare_window.h"
#include "framework/program/procedure_window.h"
#include "framework/records/paged_rows.h"
#include "framework/records/sqlite_database.h"
#include "runtime/errorstate.h"

namespace {

enum : int { List = 1, Insert, Change, Delete, Close };  // the browse window's controls
enum : int { Name = 2, Town = 4, Ok, Cancel };           // the form's, after their prompts

rt::ControlDef Button(const char* name, const char* text, int x, int y, int action = 0) {
    return {
        .name = name, .kind = rt::ControlKind::Button, .text = text, .x = x, .y = y, .w = 44, .standardAction = action};
}

const rt::WindowDef browse{.module = "Customers",
                           .label = "BROWSE",
                           .caption = "Customers",
                           .w = 230,
                           .h = 120,
                           .controls = {{.name = "?LIST",
                                         .kind = rt::ControlKind::List,
                                         .text = "Customers",
                                         .x = 8,
                                         .y = 8,
                                         .w = 214,
                                         .h = 80,
                                         .format = "100L(2)|M~Name~@s30@100L(2)|M~Town~@s30@"},
                                        Button("?INSERT", "&Insert", 8, 98),
                                        Button("?CHANGE", "&Change", 56, 98),
                                        Button("?DELETE", "&Delete", 104, 98),
                                        Button("?CLOSE", "Close", 178, 98, rt::StdActionClose)}};
const rt::WindowDef form{
    .module = "Customers",
    .label = "FORM",
    .caption = "Customer",
    .w = 200,
    .h = 64,
    .controls = {
        {.name = "?NAME:PROMPT", .kind = rt::ControlKind::Prompt, .text = "&Name:", .x = 8, .y = 8},
        {.name = "?NAME", .kind = rt::ControlKind::Entry, .text = "s30", .x = 48, .y = 7, .w = 140},
        {.name = "?TOWN:PROMPT", .kind = rt::ControlKind::Prompt, .text = "&Town:", .x = 8, .y = 24},
        {.name = "?TOWN", .kind = rt::ControlKind::Entry, .text = "s30", .x = 48, .y = 23, .w = 140},
        {.name = "?OK", .kind = rt::ControlKind::Button, .text = "OK", .x = 96, .y = 42, .w = 44, .isDefault = true},
        Button("?CANCEL", "Cancel", 144, 42, rt::StdActionClose)}};

struct Customer {
    std::string NAME, TOWN;
    rt::RecordRef Ref() {
        static const std::vector<rt::FieldDesc> layout{{rt::Binding::Type::Text, offsetof(Customer, NAME)},
                                                       {rt::Binding::Type::Text, offsetof(Customer, TOWN)}};
        return {this, &layout, sizeof *this};
    }
};
const fw::RecordTable table{.name = "customers", .columns = {"name", "town"}};
const fw::DatabaseSchema schema{
    0x43555354, 1, {"CREATE TABLE customers (id INTEGER PRIMARY KEY, version INTEGER, name TEXT, town TEXT)"}};
std::unique_ptr<fw::SqliteDatabase> database;

// The record form: the controller inserts, changes or deletes the row as the request says.
class CustomerForm : public fw::ProcedureWindow {
public:
    CustomerForm(fw::Request request, int64_t key, Customer& customer, rt::Window* window)
        : ProcedureWindow("Form"),
          source_(*database, table, customer.Ref(), &fw::Errors()),
          key_(key),
          window_(window) {
        REQUEST = request;
    }
    fw::HandlerResult Setup() override {
        if (const fw::HandlerResult r = BeginProcedure(); r != fw::HandlerResult::ResultGoOn) return r;
        PRIMARY = &source_;
        OKCONTROL = Ok;
        FIRSTFIELD = Name;
        INSERTACTION = fw::InsertAction::InsertThenClose;
        CHANGEACTION = fw::ChangeAction::ChangeThenClose;
        DELETEACTION = fw::DeleteAction::DeleteConfirm;
        if (REQUEST != fw::Request::RequestInsert && !source_.Fetch(key_)) return fw::HandlerResult::ResultEndLoop;
        if (const fw::HandlerResult r = PrepareUpdate(); r != fw::HandlerResult::ResultGoOn) return r;
        OpenWindow(window_, nullptr);
        RestorePlacement();
        return fw::HandlerResult::ResultGoOn;
    }

private:
    fw::SqlRecordSource source_;
    int64_t key_;
    rt::Window* window_;
};

void Edit(fw::Request request, int64_t key) {
    Customer customer;
    const rt::OwnedWindow window(
        fw::PrepareWindow(form.module, form.label, {rt::Binding(customer.NAME), rt::Binding(customer.TOWN)}));
    CustomerForm(request, key, customer, window.get()).Execute();
}

// The browse window: its list shows the table a page at a time, its buttons open the form.
class CustomerList : public fw::ProcedureWindow {
public:
    explicit CustomerList(rt::Window* window)
        : ProcedureWindow("Browse", window), rows_(*database, table, {"name", "town"}) {}
    fw::HandlerResult Setup() override {
        if (const fw::HandlerResult r = ProcedureWindow::Setup(); r != fw::HandlerResult::ResultGoOn) return r;
        rt::SetPropV(MYWINDOW, rt::PropListObject, this, List);
        rt::SetPropV(MYWINDOW, rt::PropListQuery, reinterpret_cast<void*>(&Answer), List);
        Show(1);
        return fw::HandlerResult::ResultGoOn;
    }
    fw::HandlerResult OnAccepted() override {
        const int32_t row = static_cast<int32_t>(rt::TextToInteger(rt::GetPropS(MYWINDOW, rt::PropListSelected, List)));
        const int32_t accepted = rt::ACCEPTED();
        if (accepted == Insert) Edit(fw::Request::RequestInsert, 0);
        if ((accepted == Change || accepted == List || accepted == Delete) && rows_.KeyAt(row) != 0) {
            Edit(accepted == Delete ? fw::Request::RequestDelete : fw::Request::RequestChange, rows_.KeyAt(row));
        }
        rows_.Reread();
        Show(row);
        return ProcedureWindow::OnAccepted();
    }

private:
    static std::string Answer(void* object, int32_t row, int16_t column) {
        auto& rows = static_cast<CustomerList*>(object)->rows_;
        if (row == -1) return std::to_string(rows.Count());
        if (row == -2) return "2";
        if (row == -3) return "1";
        const std::vector<std::string>* cells = rows.Row(row);
        return cells && column >= 1 && column <= 2 ? (*cells)[column - 1] : "";
    }
    void Show(int32_t row) {
        const int32_t count = rows_.Count();
        rt::SetPropS(MYWINDOW, rt::PropListRows, std::to_string(count), List);
        rt::SetPropS(MYWINDOW, rt::PropListSelected, std::to_string(count == 0 ? 0 : std::clamp(row, 1, count)), List);
    }
    fw::PagedRows rows_;
};

void Browse() {
    rt::RegisterWindowDefinition(browse);
    rt::RegisterWindowDefinition(form);
    const std::string path = fw::DataFilePath("customers.sqlite3");
    if (database->Open(path, schema) > fw::OpenOutcome::Created) {  // told, and the program ends
        rt::SetFileError(rt::ErrFileSystem, "", database->Problem());
        fw::ThreadErrorContext().V.FILENAME = path;
        fw::Errors().Raise(26);
    }
    const rt::OwnedWindow window(fw::PrepareWindow(browse.module, browse.label, {}));
    CustomerList(window.get()).Execute();
}

fw::ThreadVariables threadBlock{};
const rt::ModuleEntry modules[] = {fw::MainModule, fw::ErrorModule};
const fw::ProgramDefinition program{.name = "customers",
                                    .modules = modules,
                                    .threadBlock = &threadBlock,
                                    .threadBlockSize = sizeof threadBlock,
                                    .processStart = [] { database = std::make_unique<fw::SqliteDatabase>(); },
                                    .processEnd = [] { database.reset(); },
                                    .run = Browse};

}  // namespace

int main(int argc, char** argv) {
    fw::LaunchProgram(argc, argv, {"A customer list.", "1.0", {"org.example.Customers", "customers", {}}}, program);
}
