// The ledger's open list on a PostgreSQL server follows another session's inserts, changes and
// deletes, each within a second and with no key pressed, and keeps its selected row on its entry.
#include <chrono>

#include "framework/records/postgres_database.h"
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
    // The engine linked in, where the program would load its module.
    LiveList() { fw::UseServerEngine(&fw::PostgresEngine()); }
    postgres::ThrowawayDatabase database;
    // The third session: another desk's copy, or psql.
    std::unique_ptr<postgres::Session> third;
    struct Change {
        std::string sql;
        Texts shown;  // the list's notes once it has followed
    };
    std::vector<Change> changes;
    // The session makes the change, then the user does nothing while the list follows: each of
    // its notifications is taken by the window's loop, until the list shows the change, within a
    // second. Then the next change; after the last, the window is closed.
    H::Action Make(std::size_t n) {
        return [this, n](H& s, rt::Window&) {
            if (n == changes.size()) return s.Then(H::Press(bc::Close)), void();
            EXPECT_EQ(third->Run(changes[n].sql), "") << changes[n].sql;
            s.Then(Follow(n, std::chrono::steady_clock::now() + std::chrono::seconds(1)));
        };
    }
    H::Action Follow(std::size_t n, std::chrono::steady_clock::time_point deadline) {
        return [this, n, deadline](H& s, rt::Window& w) {
            if (Notes(w) == changes[n].shown) {
                EXPECT_EQ(H::SelectedRow(w, bc::List), static_cast<int>(changes[n].shown.size()))
                    << "not still on my entry";
                return Make(n + 1)(s, w);
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                    std::chrono::steady_clock::now());
            if (left.count() <= 0 || !s.AwaitEvent(w, left)) {
                ADD_FAILURE() << "the list did not follow within a second: " << changes[n].sql;
                return s.Then(H::Press(bc::Close)), void();
            }
            s.Then(Follow(n, deadline));  // once the loop has taken the notification
        };
    }
};

TEST_F(LiveList, TheOpenListFollowsAnotherSessionAndKeepsItsSelectedRow) {
    ledger::ServerOption() = database.Conninfo();
    changes = {
        {"INSERT INTO entries (version, day, method, quantity, fee, note) VALUES (1, '2027-01-02', 2, 3, '71.25', "
         "'Theirs')",
         {"Theirs", "Mine"}},
        {"UPDATE entries SET note = 'Mine, seen', version = version + 1 WHERE note = 'Mine'", {"Theirs", "Mine, seen"}},
        {"DELETE FROM entries WHERE note = 'Theirs'", {"Mine, seen"}},
    };
    screen.Play({
        H::Press(bc::Insert),
        H::Type(ec::Quantity, "2"),
        H::Type(ec::Note, "Mine"),
        H::Press(ec::Ok),
        AnswerDialog("Record Added", "&No"),
        [this](H& s, rt::Window& w) {
            third = std::make_unique<postgres::Session>(database.Conninfo());
            Make(0)(s, w);
        },
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(screen.ActionsLeft(), 0u);
}

}  // namespace
