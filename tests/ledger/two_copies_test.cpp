// Two copies of the ledger on one database: the other copy's change is never written over, nor
// deleted unseen, its keys are never given again, its changes show in the open list, and its
// open transaction makes every write ask until it is gone.
#include <chrono>
#include <thread>

#include "ledger/ledger_book.h"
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

// The other copy's row as it adds it.
std::string TheirRow(const std::string& fee, const std::string& note, int method = 2, int quantity = 3) {
    return "INSERT INTO entries (version, day, method, quantity, fee, note) VALUES (1, '2027-01-02', " +
           std::to_string(method) + ", " + std::to_string(quantity) + ", '" + fee + "', '" + note + "')";
}

H::Action Pause(int milliseconds) {
    return H::Look(
        [milliseconds](rt::Window&) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); });
}

using Texts = std::vector<std::string>;
Texts Notes(const rt::Window& w) {
    Texts notes;
    for (const auto& row : H::ListRows(w, bc::List)) notes.push_back(row.at(4));
    return notes;
}

// The form closed and its changes left unsaved: "Save Record" answered No.
H::Action CloseUnsaved() {
    return [](H& user, rt::Window& w) {
        user.Answer(rt::ButtonNo);
        H::CloseBox()(user, w);
    };
}

struct TwoCopies : LedgerTest {
    // Runs the ledger through the script and then the steps, to the end of both.
    void RunThrough(std::vector<H::Action> script, const std::vector<H::Action>& then) {
        script.insert(script.end(), then.begin(), then.end());
        screen.Play(script);
        EXPECT_EQ(RunLedger(), 0);
        EXPECT_EQ(screen.ActionsLeft(), 0u);
    }
    std::unique_ptr<people::OtherCopy> other;  // the other copy's connection, once the file exists
    void Other() {
        if (!other) other = std::make_unique<people::OtherCopy>(DatabaseFile());
    }
};

TEST_F(TwoCopies, AChangeOfTheOtherCopyIsShownAndNotWrittenOverAndMineIsRecalledWithDitto) {
    // Every field typed into keeps its value through the conflict: the note and the method by
    // Ditto, the quantity by Ctrl+H.
    std::vector<H::Action> script = AddRecord("2", "Shared");
    std::vector<std::vector<std::string>> history;
    RunThrough(script, {
                           H::Press(bc::Change),
                           H::Look([this](rt::Window&) {
                               Other();
                               EXPECT_EQ(other->Run("UPDATE entries SET note = 'Theirs', version = version + 1"),
                                         SQLITE_OK);
                           }),
                           H::Choose(ec::MethodRadio(2)),
                           H::Type(ec::Quantity, "7"),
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
                           H::Look([](rt::Window& w) {
                               EXPECT_EQ(H::Text(w, ec::Note), "Mine");
                               EXPECT_EQ(H::Text(w, ec::Quantity), "2");
                           }),
                           H::Focus(ec::Quantity),
                           H::Key(ec::Quantity, rt::CtrlKeyCode('H')),
                           H::Look([](rt::Window& w) {
                               EXPECT_EQ(H::Text(w, ec::Quantity), "7");
                               EXPECT_EQ(H::Text(w, ec::Fee), "1.75");  // the fee follows the recalled quantity
                           }),
                           H::Focus(ec::MethodRadio(1)),  // the group's radio that shows its value
                           H::Press(ec::Ditto),
                           H::Look([](rt::Window& w) { EXPECT_EQ(H::Text(w, ec::Fee), "166.25"); }),
                           H::Press(ec::Ok),
                           H::Look([](rt::Window& w) { EXPECT_EQ(w.caption, "Fee Ledger"); }),
                           H::Press(bc::Close),
                       });
    EXPECT_EQ(Sql("SELECT note || '/' || method || '/' || quantity || '/' || fee || '/' || version FROM entries"),
              "Mine/2/7/166.25/3");
    // The dialog listed the history, the newest message last.
    ASSERT_EQ(history.size(), 2u);
    EXPECT_NE(history[0][0].find("This record has been added"), std::string::npos);
    EXPECT_NE(history[1][0].find("changed by another station"), std::string::npos);
}

// Every write, held up by the other copy's transaction, asks again; the first Yes still meets the
// lock, the second finds it gone and completes the write.
TEST_F(TwoCopies, EveryBusyWriteAsksAgainAndYesCompletesOnceTheLockIsGone) {
    struct Case {
        const char* write;
        std::vector<H::Action> steps;  // up to the press that writes
        int press;
        std::vector<H::Action> after;
        const char* question;
        const char* stored;  // the table afterwards
    } cases[] = {
        {"change", {H::Press(bc::Change), H::Type(ec::Quantity, "7")}, ec::Ok, {}, "Record Update Error", "7"},
        {"delete", {}, bc::Delete, {AnswerDialog("Confirm Delete", "&Yes")}, "Record Delete Error", ""},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.write);
        std::filesystem::remove_all(home_ + "/data");
        other.reset();
        std::vector<H::Action> script = AddRecord("2", "Shared");
        for (H::Action& a : c.steps) script.push_back(a);
        int asked = 0;
        script.push_back([this, &c, &asked](H& s, rt::Window& w) {
            Other();
            other->HoldLock();
            screen.onBox = [this, &c, &asked](const std::string& caption) {
                EXPECT_EQ(caption, c.question);
                if (++asked == 2) other->Release();
            };
            s.Answer(rt::ButtonYes).Answer(rt::ButtonYes);
            H::Press(c.press)(s, w);
        });
        for (H::Action& a : c.after) script.push_back(a);
        script.push_back(H::Look([](rt::Window& w) { EXPECT_EQ(w.caption, "Fee Ledger"); }));
        script.push_back(H::Press(bc::Close));
        RunThrough(script, {});
        EXPECT_EQ(asked, 2);
        EXPECT_EQ(Sql("SELECT group_concat(quantity) FROM entries"), c.stored);
        screen.onBox = nullptr;
    }
}

TEST_F(TwoCopies, AKeyIsNeverGivenAgainSoAnOpenFormCannotOverwriteTheOtherCopysNewEntry) {
    std::vector<H::Action> script = AddRecord("2", "First");
    for (H::Action a : AddRecord("3", "Second")) script.push_back(a);
    RunThrough(script, {
                           H::Press(bc::Change),  // the newest: key 2
                           H::Look([this](rt::Window&) {
                               Other();
                               EXPECT_EQ(other->Run("DELETE FROM entries WHERE id = 2"), SQLITE_OK);
                               EXPECT_EQ(other->Run(TheirRow("71.25", "Theirs")), SQLITE_OK);
                           }),
                           H::Type(ec::Note, "Mine"),
                           H::Press(ec::Ok),
                           AnswerDialog("Record Retrieval Error", "O&k"),  // mine is gone, and told so
                           CloseUnsaved(),
                           H::Press(bc::Close),
                       });
    EXPECT_EQ(Sql("SELECT id || '/' || note || '/' || version FROM entries WHERE note = 'Theirs'"), "3/Theirs/1");
    EXPECT_EQ(Sql("SELECT count(*) FROM entries WHERE note = 'Mine'"), "0");
}

TEST_F(TwoCopies, ADeleteFromAStaleListShowsTheChangeAndAsksAgain) {
    std::vector<H::Action> script = AddRecord("2", "Shared");
    RunThrough(script,
               {
                   H::Look([this](rt::Window&) {
                       Other();  // changed after the list showed it, before the list could follow
                       EXPECT_EQ(other->Run("UPDATE entries SET note = 'customer paid, keep', version = version + 1"),
                                 SQLITE_OK);
                   }),
                   H::Press(bc::Delete),
                   AnswerDialog("Confirm Delete", "&Yes"),
                   AnswerDialog("Record Was Not Updated", "O&k"),
                   H::Look([this](rt::Window& w) {
                       EXPECT_EQ(w.caption, "Ledger Entry");
                       EXPECT_EQ(H::Text(w, ec::Note), "customer paid, keep");  // shown as it now stands
                       EXPECT_EQ(Sql("SELECT count(*) FROM entries"), "1");
                   }),
                   H::Press(ec::Ok),
                   AnswerDialog("Confirm Delete", "&No"),  // asked again: the user keeps it
                   H::Press(bc::Delete),
                   AnswerDialog("Confirm Delete", "&Yes"),  // the list showed the row as it is: no question but this
                   H::Press(bc::Close),
               });
    EXPECT_EQ(Sql("SELECT count(*) FROM entries"), "0");
}

TEST_F(TwoCopies, TheOpenListFollowsTheOtherCopyAndKeepsItsCurrentRow) {
    std::vector<H::Action> script = AddRecord("2", "Mine");
    RunThrough(script,
               {
                   H::Look([this](rt::Window&) {
                       Other();
                       EXPECT_EQ(other->Run(TheirRow("71.25", "Theirs")), SQLITE_OK);
                   }),
                   Pause(1000),  // no keystroke
                   H::Look([](rt::Window& w) {
                       EXPECT_EQ(Notes(w), (Texts{"Theirs", "Mine"}));
                       EXPECT_EQ(H::SelectedRow(w, bc::List), 2);  // still on my row
                   }),
                   H::Look([this](rt::Window&) {
                       EXPECT_EQ(other->Run("UPDATE entries SET note = 'Mine, seen', version = version + 1 WHERE "
                                            "note = 'Mine'"),
                                 SQLITE_OK);
                       EXPECT_EQ(other->Run("DELETE FROM entries WHERE note = 'Theirs'"), SQLITE_OK);
                   }),
                   Pause(1000),
                   H::Look([](rt::Window& w) { EXPECT_EQ(Notes(w), (Texts{"Mine, seen"})); }),
                   H::Press(bc::Close),
               });
}

TEST_F(TwoCopies, AStoredFeeStaysWhatWasChargedAndOneItsFieldCannotHoldIsNeverStored) {
    {
        // The other copy's rows, there before this copy starts: one of a fee beyond the field.
        fw::SqliteDatabase theirs;
        ASSERT_EQ(theirs.Open(DatabaseFile(), ledger::Schema()), fw::OpenOutcome::Created);
        ASSERT_EQ(fw::Execute(theirs.Handle(), TheirRow("999999.00", "Out of range", 3, 9000)), SQLITE_OK);
        ASSERT_EQ(fw::Execute(theirs.Handle(), TheirRow("40.00", "Old rates")), SQLITE_OK);
    }
    std::vector<H::Action> script;
    RunThrough(script, {
                           H::Look([](rt::Window& w) {
                               const auto rows = H::ListRows(w, bc::List);
                               ASSERT_EQ(rows.size(), 2u);
                               EXPECT_EQ(rows[0][3], "40.00");
                               EXPECT_EQ(rows[1][3], "##########");
                           }),
                           // Only the note changes: the fee stays what was charged.
                           H::Press(bc::Change),
                           H::Type(ec::Note, "Old rates, paid"),
                           H::Press(ec::Ok),
                           H::Look([this](rt::Window&) {
                               EXPECT_EQ(Sql("SELECT fee || '/' || note FROM entries WHERE note LIKE 'Old%'"),
                                         "40/Old rates, paid");
                           }),
                           // A fee the field cannot hold: refused, with the reason, and nothing is stored.
                           H::Press(bc::Insert),
                           H::Choose(ec::MethodRadio(3)),
                           H::Type(ec::Quantity, "998"),
                           H::Look([](rt::Window& w) { EXPECT_EQ(H::Text(w, ec::Fee), "##########"); }),
                           H::Press(ec::Ok),
                           H::Look([](rt::Window& w) {
                               EXPECT_EQ(w.caption, "Record Insert Error");
                               const auto history = H::ListRows(w, fw::DialogList);
                               ASSERT_FALSE(history.empty());
                               EXPECT_NE(history.back()[0].find("Fee is too large for its field"), std::string::npos)
                                   << history.back()[0];
                           }),
                           AnswerDialog("Record Insert Error", "O&k"),
                           // A negative quantity is refused as typed, with the reason.
                           H::Type(ec::Quantity, "-40"),
                           H::Look([](rt::Window& w) {
                               EXPECT_EQ(w.Find(ec::Quantity)->refusal, "no minus sign in this field");
                           }),
                           CloseUnsaved(),
                           H::Press(bc::Close),
                       });
    EXPECT_EQ(Sql("SELECT count(*) FROM entries"), "2");
}

TEST_F(TwoCopies, NextAndPreviousKeepToTheSearch) {
    std::vector<H::Action> script = AddRecord("1", "acme one");
    for (H::Action a : AddRecord("2", "carl walls")) script.push_back(a);
    for (H::Action a : AddRecord("3", "acme two")) script.push_back(a);
    RunThrough(script, {
                           H::Type(bc::Search, "acme"),
                           H::Press(bc::Change),
                           H::Look([](rt::Window& w) { EXPECT_EQ(H::Text(w, ec::Note), "acme two"); }),
                           H::Press(ec::Next),
                           H::Look([](rt::Window& w) { EXPECT_EQ(H::Text(w, ec::Note), "acme one"); }),
                           H::Press(ec::Previous),
                           H::Look([](rt::Window& w) { EXPECT_EQ(H::Text(w, ec::Note), "acme two"); }),
                           H::CloseBox(),
                           H::Press(bc::Close),
                       });
}

}  // namespace
