// The ledger's files move from beside the calculator's, where it kept them before it had folders
// of its own, on its first start with no other copy running; a copy still running on the old
// files keeps them where they are for both.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ledger/ledger_book.h"
#include "ledger/window_controls.h"
#include "ledger_fixture.h"
#include "tests/sqlite_copy.h"

namespace {

namespace fs = std::filesystem;
namespace bc = ledger::browse_controls;
using H = rt::HeadlessScreen;

std::string Read(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

class OwnFolders : public LedgerTest {
protected:
    // The files an earlier version kept: a ledger of one entry, its settings, its log.
    void SetUp() override {
        LedgerTest::SetUp();
        oldDatabase_ = home_ + "/data/brindleworth/ledger.sqlite3";
        oldSettings_ = home_ + "/config/brindleworth/ledger.ini";
        oldLog_ = home_ + "/state/brindleworth/ledger.log";
        fw::SqliteDatabase database;
        ASSERT_EQ(database.Open(oldDatabase_, ledger::Schema()), fw::OpenOutcome::Created);
        sqlite3_exec(database.Handle(),
                     "INSERT INTO entries (version, day, method, quantity, fee, note) "
                     "VALUES (1, '2026-01-05', 1, 4, '1', 'kept')",
                     nullptr, nullptr, nullptr);
        database.Close();
        fs::create_directories(home_ + "/config/brindleworth");
        std::ofstream(oldSettings_) << "[Kept]\nValue=1\n";
        fs::create_directories(home_ + "/state/brindleworth");
        std::ofstream(oldLog_) << "an earlier run\n";
    }
    // The ledger runs, lists its entries and is closed: what its list showed.
    std::string RunAndList() {
        std::string notes;
        screen.Play({H::Look([&notes](rt::Window& w) {
                         for (const auto& row : H::ListRows(w, bc::List)) notes += row.back() + ";";
                     }),
                     H::Press(bc::Close)});
        EXPECT_EQ(Run(), 0);
        return notes;
    }

    std::string oldDatabase_, oldSettings_, oldLog_;
};

TEST_F(OwnFolders, AloneTheLedgerMovesItsFilesAndTheOldNamesReachThem) {
    EXPECT_EQ(RunAndList(), "kept;");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(DatabaseFile())));
    for (const std::string& old : {oldDatabase_, oldSettings_, oldLog_}) EXPECT_TRUE(fs::is_symlink(old)) << old;
    EXPECT_EQ(Query("SELECT note FROM entries"), "kept");
    EXPECT_NE(Read(home_ + "/config/brindleworth-ledger/brindleworth-ledger.ini").find("[Kept]"), std::string::npos);
    EXPECT_EQ(Read(LogFile()).rfind("an earlier run\n", 0), 0u);
}

TEST_F(OwnFolders, ACopyStillRunningOnTheOldFilesKeepsThemWhereTheyAre) {
    testing_sqlite::OtherCopy other(oldDatabase_, "SELECT count(*) FROM entries",
                                    "UPDATE entries SET note = 'changed by the other copy'");  // an earlier version
    EXPECT_EQ(RunAndList(), "kept;");
    EXPECT_FALSE(fs::exists(DatabaseFile()));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(oldDatabase_)));
    other.End();
    // Once it has ended, the next start moves the one ledger both copies wrote.
    EXPECT_EQ(RunAndList(), "changed by the other copy;");
    EXPECT_TRUE(fs::is_symlink(oldDatabase_));
}

}  // namespace
