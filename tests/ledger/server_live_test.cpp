// The ledger's open list on a PostgreSQL server follows another session's inserts, changes and
// deletes, each within a second and with no key pressed, and keeps its selected row on its entry.
#include <chrono>

#include "ledger/window_controls.h"
#include "ledger_fixture.h"
#include "tests/postgres/throwaway_database.h"

namespace {

using H = rt::HeadlessScreen;
namespace bc = ledger::browse_controls;
namespace ec = ledger::entry_controls;

using Texts = std::vector<std::string>;
Texts Notes(const rt::Window& w) {
    Texts notes;
    for (const auto& row : H::ListRows(w, bc::List)) notes.push_back(row.at(4));
    return notes;
}

struct LiveList : LedgerTest {
    postgres::ThrowawayDatabase database;
    // The third session: another desk's copy, or psql.
    std::unique_ptr<postgres::Session> third;
    // The user does nothing for a second while the session changes the entries; the list's
    // notification must come within it.
    H::Action Meanwhile(std::string sql) {
        return [this, sql](H& s, rt::Window& w) {
            EXPECT_EQ(third->Run(sql), "") << sql;
            EXPECT_TRUE(s.AwaitEvent(w, std::chrono::seconds(1))) << "the list did not hear of: " << sql;
        };
    }
};

TEST_F(LiveList, TheOpenListFollowsAnotherSessionAndKeepsItsSelectedRow) {
    ledger::ServerOption() = database.Conninfo();
    screen.Play({
        H::Press(bc::Insert),
        H::Type(ec::Quantity, "2"),
        H::Type(ec::Note, "Mine"),
        H::Press(ec::Ok),
        AnswerDialog("Record Added", "&No"),
        H::Look([this](rt::Window&) { third = std::make_unique<postgres::Session>(database.Conninfo()); }),
        Meanwhile("INSERT INTO entries (version, day, method, quantity, fee, note) VALUES (1, '2027-01-02', 2, 3, "
                  "'71.25', 'Theirs')"),
        H::Look([](rt::Window& w) {
            EXPECT_EQ(Notes(w), (Texts{"Theirs", "Mine"}));
            EXPECT_EQ(H::SelectedRow(w, bc::List), 2) << "not still on my entry";
        }),
        Meanwhile("UPDATE entries SET note = 'Mine, seen', version = version + 1 WHERE note = 'Mine'"),
        H::Look([](rt::Window& w) {
            EXPECT_EQ(Notes(w), (Texts{"Theirs", "Mine, seen"}));
        }),
        Meanwhile("DELETE FROM entries WHERE note = 'Theirs'"),
        H::Look([](rt::Window& w) { EXPECT_EQ(Notes(w), (Texts{"Mine, seen"})); }),
        H::Press(bc::Close),
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(screen.ActionsLeft(), 0u);
}

}  // namespace
