// The ledger's record source against bare SQLite on the same file and schema:
// - an insert, a change and a delete through the form path (the record source's calls as the
//   record form makes them, snapshots included) against the same three statements through bare
//   sqlite3 calls, prepared once; with the file's own durability (WAL, synchronous FULL) and
//   with synchronous OFF, where the disk leaves the processor's work in sight;
// - opening the browse list on 100,000 records (its rows counted, the rows of one screen read)
//   against a bare SELECT of the rows shown;
// - the open list following another copy's change on 100,000 records (the data version looked
//   at, the rows counted, the current row found by its key, one screen read again) against
//   reading the screen's page again alone;
// - the processor time a second of idleness costs with the list's database watch on;
// - the browse list's moves (End, Home, eight pages down and eight up) on 1,000,000 records against
//   the same moves on 1,000, and eight pages up from the end against eight down from the top;
// - a search of the notes on 1,000,000 records (counted, its first screen read) against the same
//   rule in SQL, counted and paged by bare sqlite3 calls on the same file.
// Each ratio is from adjacent pairs (bench/paired.h).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "bench/ledger_user.h"
#include "bench/paired.h"
#include "framework/records/database_watch.h"
#include "framework/records/paged_rows.h"
#include "framework/records/sql_record_source.h"
#include "framework/records/sqlite_database.h"
#include "ledger/ledger_book.h"
#include "ledger/procedures.h"

namespace {

using bench::RowsShown;
using bench::Show;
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

// The form path through the record source: the mean nanoseconds of one insert, change and
// delete, -1 when one failed.
bench::Side FormPath(ledger::Entry& entry, fw::SqlRecordSource& source) {
    return [&entry, &source](std::size_t ops) {
        bool ok = true;
        const double ns = bench::TimeOps(ops, [&] {
            source.SetUpNewRecord();
            bench::TypeEntry(entry);
            uint16_t saved = source.TakeSnapshot();
            ok &= source.InsertCurrent() == 0;
            source.EndSnapshot(saved, 1);
            saved = source.TakeSnapshot();
            entry.QUANTITY = 4;
            ok &= source.MatchesSnapshot(saved) != 0 || source.UpdateCurrent(1) == fw::UpdateOutcome::Written;
            source.EndSnapshot(saved, 1);
            ok &= source.DeleteCurrent(0) == fw::DeleteOutcome::Deleted;
        });
        return ok ? ns : -1;
    };
}

// The same three statements through bare sqlite3 calls, prepared once, on a ledger of their own.
struct BareStatements {
    sqlite3* db;
    fw::Statement insert, update, remove;
    explicit BareStatements(Ledger& ledger)
        : db(ledger.database.Handle()),
          insert(db,
                 "INSERT INTO \"entries\" (\"day\", \"method\", \"quantity\", \"fee\", \"note\", \"version\") "
                 "VALUES (?1, ?2, ?3, ?4, ?5, 1)"),
          update(db,
                 "UPDATE \"entries\" SET \"day\" = ?1, \"method\" = ?2, \"quantity\" = ?3, \"fee\" = ?4, "
                 "\"note\" = ?5, \"version\" = \"version\" + 1 WHERE \"id\" = ?6 AND \"version\" = ?7"),
          remove(db, "DELETE FROM \"entries\" WHERE \"id\" = ?1 AND \"version\" = ?2") {}
};

bench::Side BareSql(BareStatements& b) {
    return [&b](std::size_t ops) {
        bool ok = true;
        const double ns = bench::TimeOps(ops, [&] {
            b.insert.Bind(1, std::string("2026-12-25")).Bind(2, 2).Bind(3, 3).Bind(4, std::string("71.25"));
            b.insert.Bind(5, std::string("Kitchen outlets"));
            ok &= b.insert.Step() == SQLITE_DONE;
            b.insert.Reset();
            const int64_t key = sqlite3_last_insert_rowid(b.db);
            b.update.Bind(1, std::string("2026-12-25")).Bind(2, 2).Bind(3, 4).Bind(4, std::string("95"));
            b.update.Bind(5, std::string("Kitchen outlets")).Bind(6, key).Bind(7, 1);
            ok &= b.update.Step() == SQLITE_DONE && sqlite3_changes(b.db) == 1;
            b.update.Reset();
            b.remove.Bind(1, key).Bind(2, 2);
            ok &= b.remove.Step() == SQLITE_DONE && sqlite3_changes(b.db) == 1;
            b.remove.Reset();
        });
        return ok ? ns : -1;
    };
}

// BM_FormPath_Vs_BareSqlite/sync: the file's own durability (1) or synchronous OFF (0).
void BM_FormPath_Vs_BareSqlite(benchmark::State& state) {
    const bool sync = state.range(0) != 0;
    Ledger form("form", sync), bare("bare", sync);
    ledger::Entry entry;
    fw::SqlRecordSource source(form.database, ledger::Table(), entry.Ref(), nullptr);
    BareStatements statements(bare);
    bench::Pairs(state, FormPath(entry, source), BareSql(statements));
}
BRW_PAIRED(BM_FormPath_Vs_BareSqlite)->Arg(1)->Arg(0);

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

// Steps a bare SELECT of the list's columns through one screen of rows, each cell read: all of them.
bool BareScreen(fw::Statement& read) {
    int shown = 0;
    while (read.Step() == SQLITE_ROW) {
        for (int column = 1; column <= 5; ++column) benchmark::DoNotOptimize(read.Text(column));
        ++shown;
    }
    return shown == RowsShown;
}

// Opening the browse list (its rows counted, the rows of one screen read) against a bare SELECT of
// the rows shown.
void BM_OpenBrowse_Vs_BareSelect(benchmark::State& state) {
    fw::SqliteDatabase& database = ManyEntries().database;
    sqlite3* db = database.Handle();
    bench::Pairs(
        state,
        [&](std::size_t ops) {
            bool ok = true;
            const double ns = bench::TimeOps(ops, [&] {
                fw::PagedRows rows(database, ledger::Table(), ledger::ListColumns());
                ok &= rows.Count() == ManyRows;
                for (int32_t row = 1; row <= RowsShown; ++row) benchmark::DoNotOptimize(rows.Row(row));
            });
            return ok ? ns : -1;
        },
        [&](std::size_t ops) {
            bool ok = true;
            const double ns = bench::TimeOps(ops, [&] {
                fw::Statement read(
                    db, "SELECT id, day, method, quantity, fee, note FROM entries ORDER BY id DESC LIMIT ?1");
                read.Bind(1, static_cast<int64_t>(RowsShown));
                ok &= BareScreen(read);
            });
            return ok ? ns : -1;
        });
}
BRW_PAIRED(BM_OpenBrowse_Vs_BareSelect);

// The list follows another copy's change as the browse window does on its notification: the data
// version looked at, the current row's key kept, the rows counted, the row found by its key and
// one screen read again. The baseline, after the same change, reads the screen's page again alone.
void BM_FollowChange_Vs_PageReread(benchmark::State& state) {
    fw::SqliteDatabase& database = ManyEntries().database;
    fw::SqliteDatabase other;  // the other copy
    other.Open(database.Path(), ledger::Schema());
    fw::Statement change(other.Handle(),
                         "UPDATE entries SET note = 'changed ' || version, version = version + 1 "
                         "WHERE id = ?1");
    change.Bind(1, ManyRows - 5);
    auto otherCopyChanges = [&change] {
        change.Step();
        change.Reset();
    };
    constexpr int32_t Current = 6;  // the current row, mid-screen
    fw::PagedRows following(database, ledger::Table(), ledger::ListColumns()),
        paging(database, ledger::Table(), ledger::ListColumns());
    fw::DatabaseWatch watch(database, nullptr, 0);  // no window: only its data version is asked
    bench::Pairs(
        state,
        [&](std::size_t ops) {
            bool ok = true;
            const double ns = bench::TimeOpsAfter(ops, otherCopyChanges, [&] {
                ok &= watch.Changed();
                const int64_t key = following.KeyAt(Current);
                following.Reread();
                ok &= following.Count() == ManyRows && following.RowOfKey(key) == Current;
                for (int32_t row = 1; row <= RowsShown; ++row) benchmark::DoNotOptimize(following.Row(row));
            });
            return ok ? ns : -1;
        },
        [&](std::size_t ops) {
            bool ok = true;
            const double ns = bench::TimeOpsAfter(ops, otherCopyChanges, [&] {
                paging.Reread();
                for (int32_t row = 1; row <= RowsShown; ++row) ok &= paging.Row(row) != nullptr;
            });
            return ok ? ns : -1;
        });
}
BRW_PAIRED(BM_FollowChange_Vs_PageReread);

// The process's processor time over one idle second with the list's database watch on (its
// thread asleep on the folder's watch), in nanoseconds.
void BM_IdleSecondWithWatch(benchmark::State& state) {
    static rt::Window window;  // never notified: nothing changes
    fw::SqliteDatabase& database = ManyEntries().database;
    fw::DatabaseWatch watch(database, &window, 0);
    if (!watch.Watching()) {
        state.SkipWithError("no watch could be had");
        return;
    }
    auto processNs = [] {
        timespec t{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
    };
    bench::Alone(
        state,
        [&](std::size_t) {
            const double start = processNs();
            std::this_thread::sleep_for(std::chrono::seconds(1));
            return processNs() - start;
        },
        5, false);
}
BRW_PAIRED(BM_IdleSecondWithWatch);

// Ledgers of 1,000 and 1,000,000 records for the list's moves and the search; every eighth note
// names the kitchen.
Ledger& LedgerOf(int64_t records) {
    static std::map<int64_t, Ledger*> ledgers;
    Ledger*& ledger = ledgers[records];
    if (ledger == nullptr) {
        ledger = new Ledger(("list" + std::to_string(records)).c_str());
        sqlite3* db = ledger->database.Handle();
        fw::Execute(db, "BEGIN");
        fw::Statement insert(db,
                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                             "INSERT INTO entries (day, method, quantity, fee, note, version) "
                             "SELECT '2026-12-25', 2, i, '23.75', CASE i % 8 WHEN 0 THEN 'Kitchen outlets ' "
                             "WHEN 1 THEN 'Hall lights ' WHEN 2 THEN 'Garage door ' WHEN 3 THEN 'Porch fan ' "
                             "ELSE 'Wiring ' END || i, 1 FROM n");
        insert.Bind(1, records);
        insert.Step();
        fw::Execute(db, "COMMIT");
    }
    return *ledger;
}

// Moves of the list: the screen shows the rows from `from`, then (timed) those from `from` +
// `by`, `times` times over.
struct Move {
    int32_t from, by, times;
};

bench::Side Moving(fw::PagedRows& rows, Move move) {
    return [&rows, move](std::size_t ops) {
        bool ok = true;
        const double ns = bench::TimeOpsAfter(
            ops, [&] { ok &= Show(rows, move.from); },
            [&] {
                for (int32_t n = 1; n <= move.times; ++n) ok &= Show(rows, move.from + n * move.by);
            });
        return ok ? ns : -1;
    };
}

// The moves on `n` rows. A page is a screenful less one row; eight pages in a row go past the
// rows the list reads at a time.
constexpr int32_t Page = RowsShown - 1, Pages = 8;
Move End(int32_t n) { return {1, n - RowsShown, 1}; }
Move Home(int32_t n) { return {n - RowsShown + 1, RowsShown - n, 1}; }
Move PagesDownInTheMiddle(int32_t n) { return {n / 2, Page, Pages}; }
Move PagesUpNearTheEnd(int32_t n) { return {n - RowsShown + 1, -Page, Pages}; }
Move PagesDownAtTheTop(int32_t) { return {1, Page, Pages}; }
Move (*const Moves[])(int32_t) = {End, Home, PagesDownInTheMiddle, PagesUpNearTheEnd};

// BM_ListMove_Vs_Thousand/move: a move (End, Home, eight pages down from the middle, eight pages up
// from the end) on 1,000,000 rows against the same on 1,000.
void BM_ListMove_Vs_Thousand(benchmark::State& state) {
    Move (*const move)(int32_t) = Moves[state.range(0)];
    fw::PagedRows many(LedgerOf(1000000).database, ledger::Table(), ledger::ListColumns());
    fw::PagedRows few(LedgerOf(1000).database, ledger::Table(), ledger::ListColumns());
    bench::Pairs(state, Moving(many, move(1000000)), Moving(few, move(1000)));
}
BRW_PAIRED(BM_ListMove_Vs_Thousand)->DenseRange(0, 3);

// Eight pages up from the end against eight pages down from the top, both on 1,000,000 rows.
void BM_PageUpNearEnd_Vs_PageDownAtTop(benchmark::State& state) {
    fw::PagedRows end(LedgerOf(1000000).database, ledger::Table(), ledger::ListColumns());
    fw::PagedRows top(LedgerOf(1000000).database, ledger::Table(), ledger::ListColumns());
    bench::Pairs(state, Moving(end, PagesUpNearTheEnd(1000000)), Moving(top, PagesDownAtTheTop(1000000)));
}
BRW_PAIRED(BM_PageUpNearEnd_Vs_PageDownAtTop);

constexpr const char* Searched = "kitchen";

// A search of the notes on 1,000,000 records, made with the list at its end as a user would: the
// filter set, the rows it keeps counted and the first screen of them read; against the same rule
// in SQL (a one-word search keeps the notes holding the word in any case of its ASCII letters:
// LIKE '%word%'), counted and paged by bare sqlite3 calls.
void BM_Search_Vs_BareSql(benchmark::State& state) {
    fw::SqliteDatabase& database = LedgerOf(1000000).database;
    sqlite3* db = database.Handle();
    fw::FuzzyMatcher matcher;
    bench::SetUpSearch(matcher);
    fw::PagedRows rows(database, ledger::Table(), ledger::ListColumns());
    int32_t kept = 0;
    bench::Pairs(
        state,
        [&](std::size_t ops) {
            bool ok = true;
            const double ns = bench::TimeOpsAfter(
                ops,
                [&] {
                    rows.SetFilter("note", nullptr);
                    ok &= Show(rows, rows.Count() - RowsShown + 1);
                },
                [&] { ok &= bench::SearchNotes(rows, matcher, Searched, kept) && kept > 0; });
            return ok ? ns : -1;
        },
        [&](std::size_t ops) {
            bool ok = true;
            const double ns = bench::TimeOps(ops, [&] {
                fw::Statement count(db, "SELECT count(*) FROM entries WHERE note LIKE ?1");
                count.Bind(1, "%" + std::string(Searched) + "%");
                ok &= count.Step() == SQLITE_ROW && count.Integer(0) == kept;
                fw::Statement read(db,
                                   "SELECT id, day, method, quantity, fee, note FROM entries "
                                   "WHERE note LIKE ?1 ORDER BY id DESC LIMIT ?2");
                read.Bind(1, "%" + std::string(Searched) + "%").Bind(2, int64_t{RowsShown});
                ok &= BareScreen(read);
            });
            return ok ? ns : -1;
        });
}
BRW_PAIRED(BM_Search_Vs_BareSql);

}  // namespace

BENCHMARK_MAIN();
