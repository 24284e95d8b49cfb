// Two copies of the ledger on one database: the other copy's change is never written over, and
// its open transaction makes a save ask message 37 until it is gone.
#include "ledger/window_controls.h"
#include "ledger_fixture.h"
#include "runtime/window.h"
#include "tests/framework/records/people_table.h"

namespace {

using H = rt::HeadlessScreen;
namespace bc = ledger::browse_controls;
namespace ec = ledger::entry_controls;

// Adds one record through the browse window's Insert, declining another.
std::vector<H::Action> AddRecord(const std::string& quantity, const std::string& note) {
    return {H::Press(bc::Insert), H::Type(ec::Quantity, quantity), H::Type(ec::Note, note), H::Press(ec::Ok),
            LedgerTest::AnswerDialog("Record Added", "&No")};
}

struct TwoCopies : LedgerTest {
    std::unique_ptr<people::OtherCopy> other;  // the other copy's connection, once the file exists
    void Other() {
        if (!other) other = std::make_unique<people::OtherCopy>(DatabaseFile());
    }
};

TEST_F(TwoCopies, AChangeOfTheOtherCopyIsShownAndNotWrittenOverAndMineIsRecalledWithDitto) {
    std::vector<H::Action> script = AddRecord("2", "Shared");
    std::vector<std::vector<std::string>> history;
    for (H::Action a : std::vector<H::Action>{
             H::Press(bc::Change),
             H::Look([this](rt::Window&) {
                 Other();
                 EXPECT_EQ(other->Run("UPDATE entries SET note = 'Theirs', version = version + 1"), SQLITE_OK);
             }),
             H::Type(ec::Note, "Mine"),
             H::Press(ec::Ok),
             H::Look([&history](rt::Window& w) { history = H::ListRows(w, fw::DialogList); }),
             AnswerDialog("Record Was Not Updated", "O&k"),
             H::Look([](rt::Window& w) {
                 EXPECT_EQ(w.caption, "Ledger Entry");
                 EXPECT_EQ(H::Text(w, ec::Note), "Theirs");  // the row as it now stands
             }),
             H::Focus(ec::Note),
             H::Press(ec::Ditto),
             H::Look([](rt::Window& w) { EXPECT_EQ(H::Text(w, ec::Note), "Mine"); }),
             H::Press(ec::Ok),
             H::Look([](rt::Window& w) { EXPECT_EQ(w.caption, "Fee Ledger"); }),
             H::Press(bc::Close),
         })
        script.push_back(a);
    screen.Play(script);
    EXPECT_EQ(RunLedger(), 0);
    EXPECT_EQ(screen.ActionsLeft(), 0u);
    EXPECT_EQ(Sql("SELECT note || '/' || version FROM entries"), "Mine/3");
    // The dialog listed the history, the newest message last.
    ASSERT_EQ(history.size(), 2u);
    EXPECT_NE(history[0][0].find("This record has been added"), std::string::npos);
    EXPECT_NE(history[1][0].find("changed by another station"), std::string::npos);
}

TEST_F(TwoCopies, ASaveBlockedByTheOtherCopysTransactionAsksAgainAndYesSucceedsOnceItEnds) {
    std::vector<H::Action> script = AddRecord("2", "Shared");
    int asked = 0;
    screen.onBox = [&](const std::string& caption) {
        EXPECT_EQ(caption, "Record Update Error");
        if (++asked == 2) other->Release();  // the first Yes still meets the lock
    };
    for (H::Action a : std::vector<H::Action>{
             H::Press(bc::Change),
             H::Type(ec::Quantity, "7"),
             [this](H&s, rt::Window&w) {
                 Other();
                 other->HoldLock();
                 s.Answer(rt::ButtonYes).Answer(rt::ButtonYes);
                 H::Press(ec::Ok)(s, w);
             },
             H::Look([](rt::Window&w) { EXPECT_EQ(w.caption, "Fee Ledger"); }),
             H::Press(bc::Close),
         })
        script.push_back(a);
    screen.Play(script);
    EXPECT_EQ(RunLedger(), 0);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Sql("SELECT quantity FROM entries"), "7");
}

}  // namespace
