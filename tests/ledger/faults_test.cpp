// The faults the ledger's database must survive: a copy killed while it saves, a file or folder
// it cannot use, and a file of the first schema, whose keys could be given again.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "ledger/ledger_book.h"
#include "ledger_fixture.h"

namespace {

using Faults = LedgerTest;

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Saves records through the record source, for ever: record n is added as quantity n with the note
// "entry n", then changed to quantity n + 1000 with the note "entry n changed", both at once.
[[noreturn]] void SaveForEver(const std::string& path) {
    fw::SqliteDatabase database;
    database.Open(path, ledger::Schema());
    ledger::Entry entry;
    fw::SqlRecordSource source(database, ledger::Table(), entry.Ref(), nullptr);
    for (int32_t n = 1;; ++n) {
        source.SetUpNewRecord();
        entry.QUANTITY = n;
        entry.NOTE = "entry " + std::to_string(n);
        source.InsertCurrent();
        entry.QUANTITY = n + 1000;
        entry.NOTE += " changed";
        source.UpdateCurrent(0);
    }
}

TEST_F(Faults, ACopyKilledWhileSavingLeavesTheDatabaseWholeWithEachRecordSavedOrNot) {
    const std::string path = DatabaseFile();
    for (int round = 0; round < 6; ++round) {
        const pid_t child = ::fork();
        if (child == 0) SaveForEver(path);
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + 17 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        fw::SqliteDatabase database;
        // Killed before its first start had made the tables, the file is set up here instead.
        const fw::OpenOutcome outcome = database.Open(path, ledger::Schema());
        ASSERT_TRUE(outcome == fw::OpenOutcome::Opened || outcome == fw::OpenOutcome::Created) << database.Problem();
        EXPECT_EQ(Sql("PRAGMA integrity_check"), "ok");
        // Every row is one whole version of its record: never a quantity of one and a note of the other.
        EXPECT_EQ(Sql("SELECT count(*) FROM entries WHERE NOT ((note = 'entry ' || quantity AND version = 1) OR "
                      "(note = 'entry ' || (quantity - 1000) || ' changed' AND version = 2))"),
                  "0");
    }
    EXPECT_NE(Sql("SELECT count(*) FROM entries"), "0");
}

// A ledger of schema 1 is upgraded in place when it is opened: its rows keep their keys, versions
// and values, the count stays, and no key is given again, not even the highest one deleted.
TEST_F(Faults, AFirstSchemaLedgerIsUpgradedInPlaceAndGivesNoKeyAgain) {
    std::filesystem::create_directories(home_ + "/data/brindleworth");
    for (const char* statement : {
             "CREATE TABLE entries (id INTEGER PRIMARY KEY, version INTEGER NOT NULL, day TEXT NOT NULL, "
             "method INTEGER NOT NULL, quantity INTEGER NOT NULL, fee TEXT NOT NULL, note TEXT NOT NULL)",
             "CREATE TABLE entries_count (n INTEGER NOT NULL)",
             "INSERT INTO entries_count VALUES (0)",
             "CREATE TRIGGER entries_added AFTER INSERT ON entries BEGIN UPDATE entries_count SET n = n + 1; END",
             "CREATE TRIGGER entries_removed AFTER DELETE ON entries BEGIN UPDATE entries_count SET n = n - 1; END",
             "INSERT INTO entries VALUES (1, 1, '2026-01-05', 1, 4, '1', 'first')",
             "INSERT INTO entries VALUES (2, 3, '2026-01-06', 2, 2, '47.5', 'changed twice')",
             "INSERT INTO entries VALUES (3, 1, '2026-01-07', 4, 1, '8', 'to go')",
             "PRAGMA application_id=1113017393",
             "PRAGMA user_version=1",
         })
        Sql(statement);
    fw::SqliteDatabase database;
    ASSERT_EQ(database.Open(DatabaseFile(), ledger::Schema()), fw::OpenOutcome::Opened) << database.Problem();
    EXPECT_EQ(Sql("PRAGMA user_version"), "2");
    EXPECT_EQ(Sql("SELECT group_concat(id || ':' || version || ':' || fee || ':' || note, ' ') FROM entries"),
              "1:1:1:first 2:3:47.5:changed twice 3:1:8:to go");
    EXPECT_EQ(Sql("SELECT n FROM entries_count"), "3");
    ledger::Entry entry;
    fw::SqlRecordSource source(database, ledger::Table(), entry.Ref(), nullptr);
    ASSERT_TRUE(source.Fetch(3));
    ASSERT_EQ(source.DeleteCurrent(0), 0);
    source.SetUpNewRecord();
    entry.NOTE = "new";
    ASSERT_EQ(source.InsertCurrent(), 0);
    EXPECT_EQ(source.CurrentKey(), 4);
    EXPECT_EQ(Sql("SELECT n FROM entries_count"), "3");
    EXPECT_EQ(Sql("PRAGMA integrity_check"), "ok");
}

// The program ends with the fatal error's code after telling why, and the file stays as it was.
TEST_F(Faults, AnUnusableDatabaseIsToldAndLeftAsItWas) {
    const std::string folder = home_ + "/data/brindleworth";
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* told;
    } cases[] = {
        {"a damaged file", [&] { std::ofstream(DatabaseFile()) << "SQLite format 3 but not really"; }, "(damaged)"},
        {"another program's database", [&] { Sql("CREATE TABLE songs (title TEXT)"); }, "(foreign)"},
        {"a read-only folder", [&] { ::chmod(folder.c_str(), 0555); }, "(not writable)"},
    };
    ::chmod(home_.c_str(), 0777);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ::chmod(folder.c_str(), 0777);
        c.make();
        ::chmod(DatabaseFile().c_str(), 0666);
        const std::string before = Bytes(DatabaseFile());
        const pid_t child = ::fork();
        if (child == 0) {
            // Root meets no permissions: the program runs as nobody.
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
            ::_exit(RunLedger());
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), fw::FatalExitCode);
        EXPECT_EQ(Bytes(DatabaseFile()), before);
        std::ifstream log(LogFile());
        const std::string logged{std::istreambuf_iterator<char>(log), {}};
        EXPECT_NE(logged.find("ledger.sqlite3 could not be opened."), std::string::npos) << logged;
        EXPECT_NE(logged.find(c.told), std::string::npos) << logged;
        std::filesystem::remove(LogFile());
    }
}

}  // namespace
