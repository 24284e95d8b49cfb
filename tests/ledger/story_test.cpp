// The ledger as a user goes through it, on the headless screen: every record action with each
// answer to its questions, the toolbar, the search and the record navigation.
#include <fstream>
#include <sstream>

#include "ledger/ledger_book.h"
#include "ledger/window_controls.h"
#include "ledger_fixture.h"
#include "runtime/presentation.h"
#include "runtime/window.h"

namespace {

using H = rt::HeadlessScreen;
namespace bc = ledger::browse_controls;
namespace ec = ledger::entry_controls;

using Rows = std::vector<std::vector<std::string>>;
Rows ListOf(const rt::Window& w) { return H::ListRows(w, bc::List); }
// Column n of every row of the list (0: the date).
std::vector<std::string> Column(const rt::Window& w, std::size_t n) {
    std::vector<std::string> column;
    for (const auto& row : ListOf(w)) column.push_back(row.at(n));
    return column;
}
using Texts = std::vector<std::string>;
constexpr std::size_t Method = 1, Quantity = 2, Fee = 3, Note = 4;
int Selected(const rt::Window& w) { return H::SelectedRow(w, bc::List); }

TEST_F(LedgerTest, TheWholeStory) {
    screen.Play({
        H::Look([](rt::Window& w) {
            EXPECT_EQ(w.caption, "Fee Ledger");
            EXPECT_TRUE(ListOf(w).empty());
        }),
        // Insert, add another, Ditto.
        H::Press(bc::Insert),
        H::Look([](rt::Window& w) {
            EXPECT_EQ(w.caption, "Ledger Entry");
            EXPECT_EQ(H::Text(w, ec::Date).size(), 10u);
            EXPECT_EQ(rt::CHOICE(ec::Method), 1);
            EXPECT_FALSE(H::Enabled(w, ec::Next));
        }),
        H::Choose(ec::MethodRadio(2)),
        H::Type(ec::Quantity, "3"),
        H::Look([](rt::Window& w) { EXPECT_EQ(H::Text(w, ec::Fee), "71.25"); }),
        H::Type(ec::Note, "Kitchen outlets"),
        H::Press(ec::Ok),
        AnswerDialog("Record Added", "&Yes"),
        H::Look([](rt::Window& w) {
            EXPECT_EQ(w.caption, "Ledger Entry");
            EXPECT_EQ(H::Text(w, ec::Note), "");
            EXPECT_EQ(H::Text(w, ec::Quantity), "0");
            EXPECT_EQ(rt::CHOICE(ec::Method), 1);  // a new record starts from the defaults
        }),
        H::Type(ec::Quantity, "5"),
        H::Focus(ec::Note),
        H::Press(ec::Ditto),
        H::Look([](rt::Window& w) { EXPECT_EQ(H::Text(w, ec::Note), "Kitchen outlets"); }),
        H::Type(ec::Note, "Hall outlets"),
        H::Press(ec::Ok),
        AnswerDialog("Record Added", "&No"),
        // The list shows both, newest first, on the record added last.
        H::Look([](rt::Window& w) {
            EXPECT_EQ(w.caption, "Fee Ledger");
            EXPECT_EQ(Column(w, Note), (Texts{"Hall outlets", "Kitchen outlets"}));
            EXPECT_EQ(Column(w, Method), (Texts{"Sq Ft", "Nbr Outlets"}));
            EXPECT_EQ(Column(w, Fee), (Texts{"1.25", "71.25"}));
            EXPECT_EQ(Selected(w), 1);
        }),
        // Change through the toolbar: the older one, written and closed.
        H::Press(bc::ToolbarNext),
        H::Look([](rt::Window& w) { EXPECT_EQ(Selected(w), 2); }),
        H::Press(bc::ToolbarChange),
        H::Look([](rt::Window& w) {
            EXPECT_EQ(w.caption, "Ledger Entry");
            EXPECT_EQ(H::Text(w, ec::Note), "Kitchen outlets");
        }),
        H::Type(ec::Quantity, "4"),
        H::Press(ec::Ok),
        H::Look([](rt::Window& w) {
            EXPECT_EQ(w.caption, "Fee Ledger");
            EXPECT_EQ(Column(w, Quantity), (Texts{"5", "4"}));
            EXPECT_EQ(Column(w, Fee), (Texts{"1.25", "95.00"}));
        }),
        // A changed form closed: question 38, Cancel stays, No drops the change, Yes saves it.
        H::Press(bc::Change),
        H::Type(ec::Note, "Kitchen, dropped"),
        [](H& user, rt::Window& w) {
            user.Answer(rt::ButtonCode::ButtonCancel).Answer(rt::ButtonCode::ButtonNo);
            H::CloseBox()(user, w);
        },
        H::Look([](rt::Window& w) {
            EXPECT_EQ(w.caption, "Ledger Entry");
            EXPECT_EQ(rt::FOCUS(), ec::Quantity);
        }),
        H::CloseBox(),
        H::Look([](rt::Window& w) {
            EXPECT_EQ(Column(w, Note), (Texts{"Hall outlets", "Kitchen outlets"}));
        }),
        H::Press(bc::Change),
        H::Type(ec::Note, "Kitchen, saved"),
        [](H& user, rt::Window& w) {
            user.Answer(rt::ButtonCode::ButtonYes);
            H::CloseBox()(user, w);
        },
        H::Look([](rt::Window& w) {
            EXPECT_EQ(w.caption, "Fee Ledger");
            EXPECT_EQ(Column(w, Note), (Texts{"Hall outlets", "Kitchen, saved"}));
        }),
        // Next and Previous walk the records in the form.
        H::Press(bc::ToolbarPrevious),
        H::Press(bc::Change),
        H::Look([](rt::Window& w) { EXPECT_EQ(H::Text(w, ec::Note), "Hall outlets"); }),
        H::Press(ec::Next),
        H::Look([](rt::Window& w) { EXPECT_EQ(H::Text(w, ec::Note), "Kitchen, saved"); }),
        H::Press(ec::Next),  // no older record: told so, and it stays
        AnswerDialog("No Further Entry", "O&k"),
        H::Look([](rt::Window& w) { EXPECT_EQ(H::Text(w, ec::Note), "Kitchen, saved"); }),
        H::Press(ec::Previous),
        H::Look([](rt::Window& w) {
            EXPECT_EQ(w.caption, "Ledger Entry");
            EXPECT_EQ(H::Text(w, ec::Note), "Hall outlets");
        }),
        H::CloseBox(),  // unchanged: no question
        // The search keeps the notes it matches.
        H::Type(bc::Search, "KITCHEN"),
        H::Look([](rt::Window& w) { EXPECT_EQ(Column(w, Note), (Texts{"Kitchen, saved"})); }),
        H::Type(bc::Search, "pantry"),
        H::Look([](rt::Window& w) { EXPECT_TRUE(ListOf(w).empty()); }),
        H::Press(bc::Change),  // nothing to change: the form does not open
        H::Look([](rt::Window& w) { EXPECT_EQ(w.caption, "Fee Ledger"); }),
        H::Type(bc::Search, ""),
        // Delete, declined and then confirmed.
        H::Press(bc::Delete),
        AnswerDialog("Confirm Delete", "&No"),
        H::Look([](rt::Window& w) { EXPECT_EQ(ListOf(w).size(), 2u); }),
        H::Press(bc::ToolbarDelete),
        AnswerDialog("Confirm Delete", "&Yes"),
        H::Look([](rt::Window& w) { EXPECT_EQ(Column(w, Note), (Texts{"Kitchen, saved"})); }),
        H::Move(40, 30),
        H::Press(bc::Close),
    });
    EXPECT_EQ(RunLedger(), 0);
    EXPECT_EQ(screen.ActionsLeft(), 0u);
    EXPECT_EQ(screen.Captions(), (Texts{"Save Record", "Save Record", "Save Record"}));
    EXPECT_EQ(Sql("SELECT group_concat(note || '/' || quantity || '/' || fee, ';') FROM entries"),
              "Kitchen, saved/4/95");
    // The questions were logged in the ledger's own log, not in the folder it was started from,
    // and the placement kept in the ledger's own settings.
    EXPECT_FALSE(std::filesystem::exists(home_ + "/QOXError.Log"));
    std::ifstream log(LogFile());
    std::stringstream logged;
    logged << log.rdbuf();
    EXPECT_NE(logged.str().find("This record has been added to the file."), std::string::npos) << logged.str();
    std::ifstream ini(home_ + "/config/brindleworth-ledger/brindleworth-ledger.ini");
    std::stringstream settings;
    settings << ini.rdbuf();
    EXPECT_NE(settings.str().find("[Browse]"), std::string::npos) << settings.str();
    EXPECT_NE(settings.str().find("XPos=40"), std::string::npos) << settings.str();
}

TEST_F(LedgerTest, SaveKeepsTheFormOpenOnTheSavedRecordAndOkThenWritesTheChange) {
    screen.Play({
        H::Press(bc::Insert),
        H::Type(ec::Quantity, "3"),
        H::Type(ec::Note, "first"),
        H::Press(ec::Save),
        H::Look([this](rt::Window& w) {
            EXPECT_EQ(w.caption, "Ledger Entry");
            EXPECT_EQ(Sql("SELECT note || '/' || version FROM entries"), "first/1");
        }),
        H::Type(ec::Note, "second"),
        H::Press(ec::Save),  // saved again in place: a change now
        H::Look([this](rt::Window&) { EXPECT_EQ(Sql("SELECT note || '/' || version FROM entries"), "second/2"); }),
        H::Type(ec::Quantity, "5"),
        H::Press(ec::Ok),  // written, and the form closes without asking for another
        H::Look([](rt::Window& w) {
            EXPECT_EQ(w.caption, "Fee Ledger");
            EXPECT_EQ(Column(w, Note), (Texts{"second"}));
            EXPECT_EQ(Selected(w), 1);
        }),
        H::Press(bc::Close),
    });
    EXPECT_EQ(RunLedger(), 0);
    EXPECT_EQ(screen.ActionsLeft(), 0u);
    EXPECT_EQ(Sql("SELECT count(*) || '/' || quantity || '/' || version FROM entries"), "1/5/3");
    EXPECT_TRUE(screen.Captions().empty());
}

// Ctrl+Q in a changed entry, answered Yes to "Save Record", saves it and ends the program, also
// when the save asks its own question in a window ("Record Added"); answered Cancel, it leaves
// both windows open. What the user would do next, were the program still running, must not come.
H::Action StillOpen() {
    return H::Look([](rt::Window& w) { ADD_FAILURE() << "still open: " << w.caption; });
}
H::Action QuitAnswering(rt::ButtonCode answer) {
    return [answer](H& user, rt::Window& w) {
        user.Answer(answer);
        H::CloseAll()(user, w);
    };
}

TEST_F(LedgerTest, CtrlQOnAChangedEntrySavesItAndEndsTheProgram) {
    screen.Play({
        H::Press(bc::Insert),
        H::Type(ec::Quantity, "3"),
        H::Type(ec::Note, "first"),
        H::Press(ec::Ok),
        AnswerDialog("Record Added", "&No"),
        H::Press(bc::Change),
        H::Type(ec::Note, "kept by Ctrl+Q"),
        QuitAnswering(rt::ButtonCode::ButtonCancel),
        H::Look([](rt::Window& w) { EXPECT_EQ(w.caption, "Ledger Entry"); }),
        QuitAnswering(rt::ButtonCode::ButtonYes),
        StillOpen(),
    });
    EXPECT_EQ(RunLedger(), 0);
    EXPECT_EQ(screen.ActionsLeft(), 1u);
    EXPECT_EQ(screen.Captions(), (Texts{"Save Record", "Save Record"}));
    EXPECT_EQ(Sql("SELECT note || '/' || version FROM entries"), "kept by Ctrl+Q/2");
}

TEST_F(LedgerTest, CtrlQOnANewEntrySavesItAndEndsTheProgramAfterTheQuestionOfItsSave) {
    screen.Play({
        H::Press(bc::Insert),
        H::Type(ec::Quantity, "3"),
        H::Type(ec::Note, "first"),
        QuitAnswering(rt::ButtonCode::ButtonYes),
        AnswerDialog("Record Added", "&No"),
        StillOpen(),
    });
    EXPECT_EQ(RunLedger(), 0);
    EXPECT_EQ(screen.ActionsLeft(), 1u);
    EXPECT_EQ(Sql("SELECT note || '/' || version FROM entries"), "first/1");
}

// The row the user selects, by a click, the keys or the toolbar, is the one Change and Delete act
// on; after each form the focus is back in the list, on the row acted on.
TEST_F(LedgerTest, TheRowSelectedIsTheOneChangeAndDeleteActOn) {
    auto inList = [](int row) {
        return H::Look([row](rt::Window& w) {
            EXPECT_EQ(w.caption, "Fee Ledger");
            EXPECT_EQ(Selected(w), row);
            EXPECT_EQ(rt::FOCUS(), bc::List);
        });
    };
    auto formOn = [](const std::string& note) {
        return H::Look([note](rt::Window& w) {
            EXPECT_EQ(w.caption, "Ledger Entry");
            EXPECT_EQ(H::Text(w, ec::Note), note);
        });
    };
    std::vector<H::Action> actions{H::Press(bc::Insert)};
    for (const char* note : {"Alpha", "Bravo", "Charlie"}) {
        actions.push_back(H::Type(ec::Quantity, "1"));
        actions.push_back(H::Type(ec::Note, note));
        actions.push_back(H::Press(ec::Ok));
        actions.push_back(AnswerDialog("Record Added", std::string(note) == "Charlie" ? "&No" : "&Yes"));
    }
    screen.Play(actions);
    screen.Play({
        H::Look([](rt::Window& w) {
            EXPECT_EQ(Column(w, Note), (Texts{"Charlie", "Bravo", "Alpha"}));
        }),
        inList(1),
        H::ClickRow(bc::List, 3),
        H::ListKey(rt::present::ListKey::Up),
        H::Look([](rt::Window& w) { EXPECT_EQ(Selected(w), 2); }),
        H::Press(bc::Delete),
        AnswerDialog("Confirm Delete", "&Yes"),
        H::Look([](rt::Window& w) {
            EXPECT_EQ(Column(w, Note), (Texts{"Charlie", "Alpha"}));
        }),
        inList(2),
        H::Enter(),  // on the list: Change
        formOn("Alpha"),
        H::Type(ec::Quantity, "6"),
        H::Press(ec::Ok),
        inList(2),
        H::DoubleClickRow(bc::List, 1),
        formOn("Charlie"),
        H::CloseBox(),
        inList(1),
        H::Press(bc::ToolbarNext),
        H::Press(bc::ToolbarDelete),
        AnswerDialog("Confirm Delete", "&Yes"),
        H::Look([](rt::Window& w) { EXPECT_EQ(Column(w, Note), (Texts{"Charlie"})); }),
        inList(1),
        H::Press(bc::Close),
    });
    EXPECT_EQ(RunLedger(), 0);
    EXPECT_EQ(screen.ActionsLeft(), 0u);
    EXPECT_EQ(Sql("SELECT group_concat(note || '/' || quantity, ';') FROM entries"), "Charlie/1");
}

// A note longer than any the form would make, written by another program, is shown whole and kept
// whole when the user adds to it.
TEST_F(LedgerTest, ALongNoteFromAnotherProgramIsShownWholeAndKeptWhenEdited) {
    const std::string note(113, 'n');
    {
        fw::SqliteDatabase database;
        ASSERT_EQ(database.Open(DatabaseFile(), ledger::Schema()), fw::OpenOutcome::Created);
    }
    Sql("INSERT INTO entries (version, day, method, quantity, fee, note) VALUES (1, '2026-01-02', 1, 3, '71.25', '" +
        note + "')");
    screen.Play({
        H::Press(bc::Change),
        H::Look([&](rt::Window& w) { EXPECT_EQ(H::Text(w, ec::Note), note); }),
        H::Type(ec::Note, note + "!"),
        H::Press(ec::Ok),
        H::Press(bc::Close),
    });
    EXPECT_EQ(RunLedger(), 0);
    EXPECT_EQ(screen.ActionsLeft(), 0u);
    EXPECT_EQ(Sql("SELECT note FROM entries"), note + "!");
}

// Values another program stored that the fields were not made for are listed as they are, or
// marked as values the column cannot show; opening one in the form and closing it writes nothing.
TEST_F(LedgerTest, ForeignValuesAreListedTrulyAndOpeningOneWritesNothing) {
    {
        fw::SqliteDatabase database;
        ASSERT_EQ(database.Open(DatabaseFile(), ledger::Schema()), fw::OpenOutcome::Created);
    }
    const std::string hashes16(16, '#'), hashes14(14, '#'), hashes10(10, '#');
    struct Case {
        const char *method, *quantity, *fee;  // as SQL literals
        Texts listed;                         // method, quantity, fee
    } cases[] = {
        {"1", "3", "'1e3'", {"Sq Ft", "3", "1,000.00"}},
        {"1", "3", "'1e5'", {"Sq Ft", "3", hashes10}},
        {"1", "3", "'lots'", {"Sq Ft", "3", hashes10}},
        {"9", "3", "'7.5'", {hashes16, "3", "7.50"}},
        {"'post'", "2.5", "'7.5'", {hashes16, hashes14, "7.50"}},
        {"2", "4294967297", "'7.5'", {"Nbr Outlets", hashes14, "7.50"}},
    };
    for (const Case& c : cases)
        Sql(std::string("INSERT INTO entries (version, day, method, quantity, fee, note) VALUES (1, '2026-01-02', ") +
            c.method + ", " + c.quantity + ", " + c.fee + ", 'x')");
    const std::string stored =
        "SELECT group_concat(method || ':' || typeof(method) || ':' || quantity || ':' || fee, ' ') "
        "FROM entries";
    const std::string before = Sql(stored);
    std::vector<H::Action> script{H::Look([&](rt::Window& w) {
        const Rows rows = ListOf(w);
        ASSERT_EQ(rows.size(), std::size(cases));
        for (std::size_t n = 0; n < rows.size(); ++n) {
            const Case& c = cases[rows.size() - 1 - n];  // newest first
            EXPECT_EQ((Texts{rows[n][Method], rows[n][Quantity], rows[n][Fee]}), c.listed) << c.fee << " " << c.method;
        }
    })};
    for (int row = 1; row <= static_cast<int>(std::size(cases)); ++row) {
        script.push_back(H::ClickRow(bc::List, row));
        script.push_back(H::Press(bc::Change));
        script.push_back(H::Look([](rt::Window& w) { EXPECT_EQ(w.caption, "Ledger Entry"); }));
        script.push_back(H::CloseBox());
    }
    script.push_back(H::Look([&](rt::Window&) { EXPECT_EQ(Sql(stored), before); }));
    // Saved with another note, the fee of 1e3 is written as the 1000 the form showed.
    for (H::Action a : {H::ClickRow(bc::List, 6), H::Press(bc::Change), H::Type(ec::Note, "y"), H::Press(ec::Ok),
                        H::Press(bc::Close)})
        script.push_back(a);
    screen.Play(script);
    EXPECT_EQ(RunLedger(), 0);
    EXPECT_EQ(screen.ActionsLeft(), 0u);
    EXPECT_EQ(Sql("SELECT fee || ':' || note FROM entries WHERE id = 1"), "1000:y");
}

}  // namespace

// A value the form's field cannot hold is shown as 0 there; saving the row with only another
// field changed writes the stored value back as it was, never the 0.
TEST_F(LedgerTest, AStoredValueTheFormCannotHoldIsKeptWhenOnlyTheNoteIsSaved) {
    {
        fw::SqliteDatabase database;
        ASSERT_EQ(database.Open(DatabaseFile(), ledger::Schema()), fw::OpenOutcome::Created);
    }
    for (const char* values : {"'post', 2.5, '7.5'", "2, 4294967297, '7.5'", "9, 3, '7.5'"})
        Sql(std::string("INSERT INTO entries (version, day, method, quantity, fee, note) VALUES (1, '2026-01-02', ") +
            values + ", 'x')");
    std::vector<H::Action> script;
    for (int row = 1; row <= 3; ++row) {
        for (H::Action a : {H::ClickRow(bc::List, row), H::Press(bc::Change), H::Type(ec::Note, "y"), H::Press(ec::Ok)})
            script.push_back(a);
    }
    // A field the user does change takes what the user typed.
    for (H::Action a : {H::ClickRow(bc::List, 3), H::Press(bc::Change), H::SetText(ec::Quantity, "5"), H::Press(ec::Ok),
                        H::Press(bc::Close)})
        script.push_back(a);
    screen.Play(script);
    EXPECT_EQ(RunLedger(), 0);
    EXPECT_EQ(screen.ActionsLeft(), 0u);
    EXPECT_EQ(
        Sql("SELECT group_concat(method || ':' || typeof(method) || ':' || quantity || ':' || typeof(quantity) || "
            "':' || fee || ':' || note || ':' || version, ' ') FROM entries"),
        "post:text:5:integer:7.5:y:3 2:integer:4294967297:integer:7.5:y:2 9:integer:3:integer:7.5:y:2");
}

TEST_F(LedgerTest, EnterOnARefusedQuantityKeepsTheFormAndSavesNothing) {
    screen.Play({
        H::Press(bc::Insert),
        H::SetText(ec::Quantity, "25x"),
        H::Enter(),
        H::Look([](rt::Window& w) {
            EXPECT_EQ(w.caption, "Ledger Entry");  // OK was not pressed
            EXPECT_EQ(w.focus, ec::Quantity);
            EXPECT_FALSE(w.Find(ec::Quantity)->refusal.empty());
        }),
        H::Enter(),  // again, on the value shown again
        H::Look([](rt::Window& w) { EXPECT_EQ(w.caption, "Ledger Entry"); }),
        H::CloseBox(),
        H::Look([](rt::Window& w) {
            EXPECT_EQ(w.caption, "Fee Ledger");
            EXPECT_TRUE(ListOf(w).empty());
        }),
    });
    EXPECT_EQ(RunLedger(), 0);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM entries"), "0");
}

// A ledger of more than a million entries: End reaches the oldest, Change opens it, and a search
// made there shows the first of the notes it keeps.
TEST_F(LedgerTest, EveryEntryOfAMillionAndMoreIsReached) {
    constexpr int Entries = 1000005;
    {
        fw::SqliteDatabase database;
        database.Open(DatabaseFile(), ledger::Schema());
        fw::Statement fill(database.Handle(),
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                           "INSERT INTO entries (day, method, quantity, fee, note, version) "
                           "SELECT '2026-12-25', 2, 1, '23.75', 'entry ' || i, 1 FROM n");
        fill.Bind(1, int64_t{Entries});
        ASSERT_EQ(fill.Step(), SQLITE_DONE);
    }
    auto noteOn = [](const rt::Window& w, int row) { return rt::present::ListCell(w, bc::List, row, Note + 1); };
    screen.Play({
        H::Focus(bc::List),
        H::ListKey(rt::present::ListKey::End),
        H::Look([&](rt::Window& w) {
            EXPECT_EQ(Selected(w), Entries);
            EXPECT_EQ(noteOn(w, Entries), "entry 1");
        }),
        H::Enter(),
        H::Look([](rt::Window& w) {
            EXPECT_EQ(w.caption, "Ledger Entry");
            EXPECT_EQ(H::Text(w, ec::Note), "entry 1");
        }),
        H::CloseBox(),
        H::Look([&](rt::Window& w) { EXPECT_EQ(Selected(w), Entries); }),
        H::Type(bc::Search, "100000"),  // 100000, 1000000 and 1000001 to 1000005
        H::Look([&](rt::Window& w) {
            EXPECT_EQ(rt::present::ListRowCount(w, bc::List), 7);
            EXPECT_EQ(Selected(w), 1);
            EXPECT_EQ(noteOn(w, 1), "entry 1000005");
            EXPECT_EQ(noteOn(w, 7), "entry 100000");
        }),
        H::Press(bc::Close),
    });
    EXPECT_EQ(RunLedger(), 0);
    EXPECT_EQ(screen.ActionsLeft(), 0u);
}
