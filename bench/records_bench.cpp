// The ledger's record source against bare SQLite on the same file and schema:
// - an insert, a change and a delete through the form path (the record source's calls as the
//   record form makes them, snapshots included) against the same three statements through bare
//   sqlite3 calls, prepared once; with the file's own durability (WAL, synchronous FULL) and
//   with synchronous OFF, where the disk leaves the processor's work in sight;
// - opening the browse list on 100,000 records (its rows counted, the rows of one screen read)
//   against a bare SELECT of the rows shown.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "framework/records/paged_rows.h"
#include "framework/records/sql_record_source.h"
#include "framework/records/sqlite_database.h"
#include "ledger/ledger_book.h"

namespace {

constexpr int32_t RowsShown = 12;  // the rows of the browse list on one screen
constexpr int64_t ManyRows = 100000;

struct Ledger {
    std::filesystem::path folder;
    fw::SqliteDatabase database;
    explicit Ledger(const char* name, bool sync = true) {
        folder = std::filesystem::temp_directory_path() / ("brw-records-bench-" + std::to_string(::getpid()) + name);
        std::filesystem::remove_all(folder);
        database.Open((folder / "ledger.sqlite3").string(), ledger::Schema());
        if (!sync) fw::Execute(database.Handle(), "PRAGMA synchronous=OFF");
    }
    ~Ledger() {
        database.Close();
        std::filesystem::remove_all(folder);
    }
};

void FormPath(benchmark::State& state, bool sync) {
    Ledger ledger("form", sync);
    ledger::Entry entry;
    fw::SqlRecordSource source(ledger.database, ledger::Table(), entry.Ref(), nullptr);
    for (auto _ : state) {
        source.SetUpNewRecord();
        entry.DATE = "2026-12-25";
        entry.METHOD = 2;
        entry.QUANTITY = 3;
        entry.NOTE = "Kitchen outlets";
        uint16_t saved = source.TakeSnapshot();
        if (source.InsertCurrent() != 0) state.SkipWithError("insert failed");
        source.EndSnapshot(saved, 1);
        saved = source.TakeSnapshot();
        entry.QUANTITY = 4;
        if (source.MatchesSnapshot(saved) == 0 && source.UpdateCurrent(1) != 0) state.SkipWithError("update failed");
        source.EndSnapshot(saved, 1);
        if (source.DeleteCurrent(0) != 0) state.SkipWithError("delete failed");
    }
}

void BareSql(benchmark::State& state, bool sync) {
    Ledger ledger("bare", sync);
    sqlite3* db = ledger.database.Handle();
    fw::Statement insert(db,
                         "INSERT INTO \"entries\" (\"day\", \"method\", \"quantity\", \"fee\", \"note\", \"version\") "
                         "VALUES (?1, ?2, ?3, ?4, ?5, 1)");
    fw::Statement update(db,
                         "UPDATE \"entries\" SET \"day\" = ?1, \"method\" = ?2, \"quantity\" = ?3, \"fee\" = ?4, "
                         "\"note\" = ?5, \"version\" = \"version\" + 1 WHERE \"id\" = ?6 AND \"version\" = ?7");
    fw::Statement remove(db, "DELETE FROM \"entries\" WHERE \"id\" = ?1 AND \"version\" = ?2");
    for (auto _ : state) {
        insert.Bind(1, std::string("2026-12-25")).Bind(2, 2).Bind(3, 3).Bind(4, std::string("71.25"));
        insert.Bind(5, std::string("Kitchen outlets"));
        if (insert.Step() != SQLITE_DONE) state.SkipWithError("insert failed");
        insert.Reset();
        const int64_t key = sqlite3_last_insert_rowid(db);
        update.Bind(1, std::string("2026-12-25")).Bind(2, 2).Bind(3, 4).Bind(4, std::string("95"));
        update.Bind(5, std::string("Kitchen outlets")).Bind(6, key).Bind(7, 1);
        if (update.Step() != SQLITE_DONE || sqlite3_changes(db) != 1) state.SkipWithError("update failed");
        update.Reset();
        remove.Bind(1, key).Bind(2, 2);
        if (remove.Step() != SQLITE_DONE || sqlite3_changes(db) != 1) state.SkipWithError("delete failed");
        remove.Reset();
    }
}

void BM_FormPath_InsertChangeDelete(benchmark::State& state) { FormPath(state, true); }
void BM_BareSqlite_InsertChangeDelete(benchmark::State& state) { BareSql(state, true); }
void BM_FormPath_InsertChangeDelete_NoSync(benchmark::State& state) { FormPath(state, false); }
void BM_BareSqlite_InsertChangeDelete_NoSync(benchmark::State& state) { BareSql(state, false); }
BENCHMARK(BM_FormPath_InsertChangeDelete);
BENCHMARK(BM_BareSqlite_InsertChangeDelete);
BENCHMARK(BM_FormPath_InsertChangeDelete_NoSync);
BENCHMARK(BM_BareSqlite_InsertChangeDelete_NoSync);

// One ledger of 100,000 records for both sides of the browse rows.
Ledger& ManyEntries() {
    static Ledger* ledger = [] {
        auto* l = new Ledger("many");
        sqlite3* db = l->database.Handle();
        fw::Execute(db, "BEGIN");
        fw::Statement insert(db,
                             "INSERT INTO entries (day, method, quantity, fee, note, version) "
                             "VALUES ('2026-12-25', 2, ?1, '23.75', 'note ' || ?1, 1)");
        for (int64_t n = 1; n <= ManyRows; ++n) {
            insert.Bind(1, n);
            insert.Step();
            insert.Reset();
        }
        fw::Execute(db, "COMMIT");
        return l;
    }();
    return *ledger;
}

void BM_OpenBrowse_100k(benchmark::State& state) {
    fw::SqliteDatabase& database = ManyEntries().database;
    for (auto _ : state) {
        fw::PagedRows rows(database, ledger::Table(), ledger::ListColumns());
        if (rows.Count() != ManyRows) state.SkipWithError("rows missing");
        for (int32_t row = 1; row <= RowsShown; ++row) benchmark::DoNotOptimize(rows.Row(row));
    }
}
BENCHMARK(BM_OpenBrowse_100k);

void BM_BareSelect_RowsShown_100k(benchmark::State& state) {
    sqlite3* db = ManyEntries().database.Handle();
    for (auto _ : state) {
        fw::Statement read(db, "SELECT id, day, method, quantity, fee, note FROM entries ORDER BY id DESC LIMIT ?1");
        read.Bind(1, static_cast<int64_t>(RowsShown));
        int shown = 0;
        while (read.Step() == SQLITE_ROW) {
            for (int column = 1; column <= 5; ++column) benchmark::DoNotOptimize(read.Text(column));
            ++shown;
        }
        if (shown != RowsShown) state.SkipWithError("rows missing");
    }
}
BENCHMARK(BM_BareSelect_RowsShown_100k);

}  // namespace

BENCHMARK_MAIN();
