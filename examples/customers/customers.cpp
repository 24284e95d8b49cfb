// A customer list: a browse window over its own SQLite table, and a record form that inserts,
// changes and deletes a customer.
#include "customers.h"

#include "framework/program/prepare_window.h"
#include "framework/program/record_form.h"
#include "framework/program/record_list.h"
#include "framework/window/controls.h"

namespace {

const rt::WindowDef browse = fw::Window("Customers", "BROWSE", "Customers", 230, 120,
                                        {
                                            fw::List("?LIST", "Customers", 8, 8, 214, 80,
                                                     "100L(2)|M~Name~@s30@100L(2)|M~Town~@s30@"),
                                            fw::Button("?INSERT", "&Insert", 8, 98),
                                            fw::Button("?CHANGE", "&Change", 56, 98),
                                            fw::Button("?DELETE", "&Delete", 104, 98),
                                            fw::CloseButton("?CLOSE", "Close", 178, 98),
                                        });
const rt::WindowDef form = fw::Window("Customers", "FORM", "Customer", 200, 64,
                                      {
                                          fw::Prompt("?NAME:PROMPT", "&Name:", 8, 8),
                                          fw::Entry("?NAME", "s30", 48, 7, 140),
                                          fw::Prompt("?TOWN:PROMPT", "&Town:", 8, 24),
                                          fw::Entry("?TOWN", "s30", 48, 23, 140),
                                          fw::DefaultButton("?OK", "OK", 96, 42),
                                          fw::CloseButton("?CANCEL", "Cancel", 144, 42),
                                      });

// A customer as the form shows it and the table stores it: field n is column n.
struct Customer {
    std::string NAME, TOWN;
};
const std::vector<rt::FieldDesc> fields{{rt::Binding::Type::Text, offsetof(Customer, NAME)},
                                        {rt::Binding::Type::Text, offsetof(Customer, TOWN)}};
const fw::RecordTable table{.name = "customers", .columns = {"name", "town"}};
const fw::DatabaseSchema schema{
    .applicationId = 0x43555354,
    .version = 1,
    .create = {"CREATE TABLE customers (id INTEGER PRIMARY KEY AUTOINCREMENT, version INTEGER, name TEXT, town TEXT)"}};

// The browse window: its list shows the table a page at a time, its buttons open the form on the
// selected row.
class CustomerList : public fw::ProcedureWindow {
public:
    explicit CustomerList(rt::Window* window) : ProcedureWindow("Browse", window), list_(fw::Database(), table, List) {}
    fw::HandlerResult Setup() override {
        const fw::HandlerResult result = ProcedureWindow::Setup();
        if (result == fw::HandlerResult::ResultGoOn) list_.Attach(MYWINDOW);
        return result;
    }
    // Insert opens the form on a new customer; Change, Delete, or Enter on a row, on the selected one.
    fw::HandlerResult OnAccepted() override {
        const int32_t accepted = rt::ACCEPTED();
        const int64_t key = accepted == Insert ? 0 : list_.SelectedKey();
        if (accepted >= List && accepted <= Delete && (accepted == Insert || key != 0)) {
            const fw::Request request = accepted == Insert   ? fw::Request::RequestInsert
                                        : accepted == Delete ? fw::Request::RequestDelete
                                                             : fw::Request::RequestChange;
            Customer customer;
            fw::RecordForm("Form", form, table, {&customer, &fields, sizeof customer}, request, key).Execute();
            list_.Reshow();
        }
        return ProcedureWindow::OnAccepted();
    }

private:
    fw::RecordList list_;
};

void Browse() {
    const rt::OwnedWindow window(fw::PrepareWindow(browse));
    CustomerList(window.get()).Execute();
}

const fw::ProgramWindow windows[] = {{&browse}, {&form, &fields}};
const fw::ProgramTable tables[] = {{&table, &fields}};
const fw::ProgramDefinition program{.name = "customers",
                                    .windows = windows,
                                    .tables = tables,
                                    .database = {"customers.sqlite3", &schema},
                                    .run = Browse};

}  // namespace

const fw::ProgramDefinition& CustomersProgram() { return program; }
