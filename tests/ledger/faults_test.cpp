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
#include "ledger/ledger_program.h"
#include "ledger/window_controls.h"
#include "ledger_fixture.h"

namespace {

class Faults : public LedgerTest {
protected:
    void MakeFirstSchemaLedger();
};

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

// Makes the test's ledger file one of schema 1, as the first version of the program left it (in
// WAL mode, as it kept it).
void Faults::MakeFirstSchemaLedger() {
    std::filesystem::create_directories(home_ + "/data/brindleworth-ledger");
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
             "PRAGMA journal_mode=WAL",
         })
        Sql(statement);
}

// A ledger of schema 1 is upgraded in place when it is opened: its rows keep their keys, versions
// and values, the count stays, and no key is given again, not even the highest one deleted.
TEST_F(Faults, AFirstSchemaLedgerIsUpgradedInPlaceAndGivesNoKeyAgain) {
    MakeFirstSchemaLedger();
    fw::SqliteDatabase database;
    ASSERT_EQ(database.Open(DatabaseFile(), ledger::Schema()), fw::OpenOutcome::Opened) << database.Problem();
    EXPECT_EQ(Sql("PRAGMA user_version"), "2");
    EXPECT_EQ(Sql("SELECT group_concat(id || ':' || version || ':' || fee || ':' || note, ' ') FROM entries"),
              "1:1:1:first 2:3:47.5:changed twice 3:1:8:to go");
    EXPECT_EQ(Sql("SELECT n FROM entries_count"), "3");
    ledger::Entry entry;
    fw::SqlRecordSource source(database, ledger::Table(), entry.Ref(), nullptr);
    ASSERT_TRUE(source.Fetch(3));
    ASSERT_EQ(source.DeleteCurrent(0), fw::DeleteOutcome::Deleted);
    source.SetUpNewRecord();
    entry.NOTE = "new";
    ASSERT_EQ(source.InsertCurrent(), 0);
    EXPECT_EQ(source.CurrentKey(), 4);
    EXPECT_EQ(Sql("SELECT n FROM entries_count"), "3");
    EXPECT_EQ(Sql("PRAGMA integrity_check"), "ok");
}

// A ledger that another process holds for a moment when it needs its upgrade (another copy
// upgrading it, a save in progress) is upgraded once it is free, not refused.
TEST_F(Faults, AFirstSchemaLedgerHeldForAMomentIsUpgradedOnceFree) {
    MakeFirstSchemaLedger();
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(DatabaseFile().c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread release([holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    });
    fw::SqliteDatabase database;
    const fw::OpenOutcome outcome = database.Open(DatabaseFile(), ledger::Schema());
    release.join();
    sqlite3_close(holder);
    EXPECT_EQ(outcome, fw::OpenOutcome::Opened) << database.Problem();
    EXPECT_EQ(Sql("PRAGMA user_version"), "2");
    EXPECT_EQ(Sql("SELECT count(*) FROM entries"), "3");
}

// Runs the ledger as nobody (root meets no permissions), which must end with the fatal error's
// code after telling in its log that its file could not be used and why (`told`), and leave the
// file as it was.
void ExpectToldAndLeftAsItWas(LedgerTest& test, const std::string& home, const std::string& file,
                              const std::string& logFile, const char* told) {
    ::chmod(home.c_str(), 0777);
    ::chmod(file.c_str(), 0666);
    const std::string before = Bytes(file);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
        ::_exit(test.Run());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), fw::FatalExitCode);
    EXPECT_EQ(Bytes(file), before);
    std::ifstream log(logFile);
    const std::string logged{std::istreambuf_iterator<char>(log), {}};
    EXPECT_NE(logged.find("ledger.sqlite3 could not be opened."), std::string::npos) << logged;
    EXPECT_NE(logged.find(told), std::string::npos) << logged;
    std::filesystem::remove(logFile);
}

TEST_F(Faults, AnUnusableDatabaseIsToldAndLeftAsItWas) {
    const std::string folder = home_ + "/data/brindleworth-ledger";
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* told;
    } cases[] = {
        {"a damaged file", [&] { std::ofstream(DatabaseFile()) << "SQLite format 3 but not really"; }, "(damaged)"},
        {"another program's database", [&] { Sql("CREATE TABLE songs (title TEXT)"); }, "(foreign)"},
        {"a read-only folder", [&] { ::chmod(folder.c_str(), 0555); }, "(not writable)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ::chmod(folder.c_str(), 0777);
        c.make();
        ExpectToldAndLeftAsItWas(*this, home_, DatabaseFile(), LogFile(), c.told);
    }
}

constexpr std::size_t PageSize = 4096;  // SQLite's default, which the ledger keeps

// A ledger of 300 entries, the newest in the file's last page.
void MakeLedgerOf300(LedgerTest& test, const std::string& file) {
    {
        fw::SqliteDatabase database;
        ASSERT_EQ(database.Open(file, ledger::Schema()), fw::OpenOutcome::Created);
    }
    test.Query(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
        "INSERT INTO entries (version, day, method, quantity, fee, note) "
        "SELECT 1, '2026-01-02', 1, i, '1.25', 'entry ' || i FROM n");
    ASSERT_EQ(test.Query("SELECT count(*) || '/' || (SELECT n FROM entries_count) FROM entries"), "300/300");
    ASSERT_EQ(std::filesystem::file_size(file) % PageSize, 0u);
    ::chmod(std::filesystem::path(file).parent_path().c_str(), 0777);
}

// Writes over one page of the file (from 1), as a failing disk or a stray write would.
void DamagePage(const std::string& file, std::size_t page) {
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(static_cast<std::streamoff>((page - 1) * PageSize));
    out << std::string(PageSize, '\x5a');
}

// One damaged page anywhere (the entries' counter, the entries' root, the page of the newest
// entries) is found when the ledger opens, instead of showing a list cut short or empty.
TEST_F(Faults, ALedgerWithADamagedPageIsToldAtOpenAndLeftAsItWas) {
    MakeLedgerOf300(*this, DatabaseFile());
    const std::string sound = Bytes(DatabaseFile());
    const std::size_t last = sound.size() / PageSize;
    for (std::size_t page : {std::size_t{3}, std::size_t{2}, last}) {
        SCOPED_TRACE("page " + std::to_string(page));
        std::ofstream(DatabaseFile(), std::ios::binary) << sound;
        DamagePage(DatabaseFile(), page);
        ExpectToldAndLeftAsItWas(*this, home_, DatabaseFile(), LogFile(), "(damaged)");
    }
}

// Damage that comes while the ledger runs is told as soon as a read meets it.
TEST_F(Faults, DamageFoundWhileTheLedgerRunsIsToldAndTheFileLeftAsItIs) {
    MakeLedgerOf300(*this, DatabaseFile());
    const std::size_t last = std::filesystem::file_size(DatabaseFile()) / PageSize;
    namespace bc = ledger::browse_controls;
    screen.Play({
        rt::HeadlessScreen::Look([&](rt::Window&) {
            DamagePage(DatabaseFile(), last);
            // What SQLite keeps of the file is dropped, so that the next read reads the disk.
            sqlite3_db_release_memory(ledger::Database().Handle());
        }),
        rt::HeadlessScreen::Press(bc::Change),
        rt::HeadlessScreen::Press(bc::Close),
    });
    const pid_t child = ::fork();
    if (child == 0) ::_exit(Run());
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), fw::FatalExitCode);
    EXPECT_EQ(Bytes(DatabaseFile()).substr((last - 1) * PageSize), std::string(PageSize, '\x5a'));
    std::ifstream log(LogFile());
    const std::string logged{std::istreambuf_iterator<char>(log), {}};
    EXPECT_NE(logged.find("(damaged)"), std::string::npos) << logged;
}

}  // namespace

// Asked for a server where its engine cannot be loaded (no module beside this program), the ledger
// tells so and ends, its file untouched and not even made.
TEST_F(Faults, AServerWithoutItsEngineIsToldAndNothingIsMade) {
    const pid_t child = ::fork();
    if (child == 0) {
        ledger::ServerOption() = "host=/nonexistent dbname=ledger";
        ::_exit(Run());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), fw::FatalExitCode);
    std::ifstream log(LogFile());
    const std::string logged{std::istreambuf_iterator<char>(log), {}};
    EXPECT_NE(logged.find("libbrw_postgres_engine.so could not be opened."), std::string::npos) << logged;
    EXPECT_NE(logged.find("(no server engine)"), std::string::npos) << logged;
    EXPECT_FALSE(std::filesystem::exists(DatabaseFile()));
}
