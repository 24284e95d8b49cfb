// The ledger's record source on PostgreSQL against bare libpq calls running the same SQL, on a
// throwaway server that the program starts for itself (tests/postgres/server.sh) and stops at its
// end, on a Unix socket of the same machine:
// - the browse list on 100,000 records: opened (its rows counted, one screen's rows read), and a
//   page read in the middle of the list (row 50,000), against the same statements through libpq;
// - an insert's round trip through the record source against the same INSERT ... RETURNING;
// - a search of the notes on 100,000 records, whose filter the server cannot run: the record
//   source reads every note, runs the filter on each in the program and keeps the keys it keeps in
//   a setting of the session, then counts and reads the first screen; against the same rule in SQL
//   (`note ILIKE '%kitchen%'`), counted and paged by the server alone;
// - another session's change reaching the open list on 1,000 records, through the runtime's wait
//   and the server's watch, against a bare listening libpq program.
// Each ratio is from adjacent pairs (bench/paired.h).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/ledger_user.h"
#include "bench/paired.h"
#include "framework/records/paged_rows.h"
#include "framework/records/postgres_database.h"
#include "framework/records/server_watch.h"
#include "framework/records/sql_record_source.h"
#include "framework/util/fuzzy_matcher.h"
#include "ledger/ledger_book.h"
#include "ledger/procedures.h"
#include "runtime/headless/headless_screen.h"

extern char** environ;

namespace {

using bench::RowsShown;
using bench::Show;
constexpr int64_t ManyRows = 100000;
constexpr int32_t MiddleRow = 50000;
constexpr const char* Searched = "kitchen";
const std::string State = std::string(BRW_BENCH_BINARY_DIR) + "/postgres-server";

// Runs the server's script with the action; true when it succeeded. This process is its parent,
// so that the server's watch stops it should this program be killed.
bool Server(const char* action) {
    const std::string script = std::string(BRW_BENCH_SOURCE_DIR) + "/../tests/postgres/server.sh";
    std::vector<char*> argv{const_cast<char*>(script.c_str()), const_cast<char*>(action),
                            const_cast<char*>(State.c_str()), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, script.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string ServerConninfo() {
    std::ifstream in(State);
    std::string line;
    std::getline(in, line);
    return line;
}

PGresult* Exec(PGconn* connection, const std::string& sql, const std::vector<std::string>& parameters = {}) {
    std::vector<const char*> values;
    for (const std::string& value : parameters) values.push_back(value.c_str());
    return PQexecParams(connection, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                        nullptr, 0);
}
bool Ran(PGresult* result) {
    const ExecStatusType status = PQresultStatus(result);
    PQclear(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// A database of its own on the server (new with the server), with the ledger's tables, and a bare
// connection to it.
struct Ledger {
    std::string conninfo;
    fw::PostgresDatabase database;
    PGconn* bare = nullptr;
    Ledger(const std::string& name, int64_t rows) {
        PGconn* admin = PQconnectdb(ServerConninfo().c_str());
        Ran(PQexec(admin, ("CREATE DATABASE " + name).c_str()));
        PQfinish(admin);
        conninfo = ServerConninfo() + " dbname=" + name;
        if (database.Open(conninfo, ledger::ServerSchema()) != fw::OpenOutcome::Created)
            std::fprintf(stderr, "postgres_bench: %s\n", database.Problem().c_str());
        bare = PQconnectdb(conninfo.c_str());
        // Every tenth note holds the searched word.
        Ran(Exec(
            bare,
            "INSERT INTO entries (version, day, method, quantity, fee, note) SELECT 1, '2026-12-25', 2, i, '23.75', "
            "CASE WHEN i % 10 = 0 THEN 'Kitchen outlets ' ELSE 'note ' END || i FROM generate_series(1, $1) i",
            {std::to_string(rows)}));
        Ran(PQexec(bare, "VACUUM ANALYZE entries"));
    }
    ~Ledger() { PQfinish(bare); }
};

Ledger& ManyEntries() {
    static Ledger* ledger = new Ledger("bench_many", ManyRows);
    return *ledger;
}

// The rows of a bare result, each cell read: whether they are the screen's.
bool BareScreen(PGresult* result) {
    const bool ok = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == RowsShown;
    for (int row = 0; ok && row < PQntuples(result); ++row) {
        for (int column = 2; column <= 6; ++column)
            benchmark::DoNotOptimize(std::string(PQgetvalue(result, row, column), PQgetlength(result, row, column)));
    }
    PQclear(result);
    return ok;
}

int64_t BareCount(PGresult* result) {
    const int64_t n = PQresultStatus(result) == PGRES_TUPLES_OK ? std::stoll(PQgetvalue(result, 0, 0)) : -1;
    PQclear(result);
    return n;
}

constexpr const char* Columns =
    "SELECT \"id\", \"version\", \"day\", \"method\", \"quantity\", \"fee\", \"note\" FROM "
    "\"entries\"";

// The list opened (Arg 0: rows counted, the first screen read) or read again in the middle (Arg 1:
// the screen at row 50,000, read by its offset from the nearer end, as the list does after a change).
void BM_ServerPage_Vs_BareLibpq(benchmark::State& state) {
    Ledger& ledger = ManyEntries();
    const bool middle = state.range(0) == 1;
    const int32_t first = middle ? MiddleRow : 1;
    // The list reads a page of 48 rows, a quarter of them before the row asked for.
    const int32_t pageFirst = middle ? first - 12 : 1;
    bench::Pairs(
        state,
        [&](std::size_t ops) {
            bool ok = true;
            const double ns = bench::TimeOps(ops, [&] {
                fw::PagedRows rows(ledger.database, ledger::Table(), ledger::ListColumns());
                ok &= rows.Count() == ManyRows && Show(rows, first);
            });
            return ok ? ns : -1;
        },
        [&](std::size_t ops) {
            bool ok = true;
            const double ns = bench::TimeOps(ops, [&] {
                ok &= BareCount(Exec(ledger.bare, "SELECT n FROM \"entries_count\"")) == ManyRows;
                PGresult* page = Exec(ledger.bare, std::string(Columns) + " ORDER BY \"id\" DESC LIMIT $1 OFFSET $2",
                                      {"48", std::to_string(pageFirst - 1)});
                ok &= PQresultStatus(page) == PGRES_TUPLES_OK && PQntuples(page) == 48;
                PQclear(page);
            });
            return ok ? ns : -1;
        });
}
BRW_PAIRED(BM_ServerPage_Vs_BareLibpq)->Arg(0)->Arg(1);

// One insert through the record source, the key it made read back, against the same statement
// through libpq.
void BM_ServerInsert_Vs_BareLibpq(benchmark::State& state) {
    static Ledger ledger("bench_insert", 0);
    ledger::Entry entry;
    fw::SqlRecordSource source(ledger.database, ledger::Table(), entry.Ref(), nullptr);
    bench::Pairs(
        state,
        [&](std::size_t ops) {
            bool ok = true;
            const double ns = bench::TimeOps(ops, [&] {
                source.SetUpNewRecord();
                bench::TypeEntry(entry);
                ok &= source.InsertCurrent() == 0 && source.CurrentKey() > 0;
            });
            return ok ? ns : -1;
        },
        [&](std::size_t ops) {
            bool ok = true;
            const double ns = bench::TimeOps(ops, [&] {
                PGresult* inserted = Exec(ledger.bare,
                                          "INSERT INTO \"entries\" (\"day\", \"method\", \"quantity\", \"fee\", "
                                          "\"note\", \"version\") VALUES ($1, $2, $3, $4, $5, 1) RETURNING \"id\"",
                                          {"2026-12-25", "2", "3", "0.00", "Kitchen outlets"});
                ok &= PQresultStatus(inserted) == PGRES_TUPLES_OK && std::stoll(PQgetvalue(inserted, 0, 0)) > 0;
                PQclear(inserted);
            });
            return ok ? ns : -1;
        });
}
BRW_PAIRED(BM_ServerInsert_Vs_BareLibpq);

// The search of the notes made with the list open, as a user makes it: the filter set (every note
// read and filtered in the program, the keys kept stored on the server), the rows kept counted and
// the first screen read; against the same rule in SQL, counted and paged by the server.
void BM_ServerSearch_Vs_BareSql(benchmark::State& state) {
    Ledger& ledger = ManyEntries();
    fw::FuzzyMatcher matcher;
    bench::SetUpSearch(matcher);
    fw::PagedRows rows(ledger.database, ledger::Table(), ledger::ListColumns());
    int32_t kept = 0;
    bench::Pairs(
        state,
        [&](std::size_t ops) {
            bool ok = true;
            const double ns = bench::TimeOpsAfter(
                ops, [&] { rows.SetFilter("note", nullptr); },
                [&] { ok &= bench::SearchNotes(rows, matcher, Searched, kept) && kept == ManyRows / 10; });
            return ok ? ns : -1;
        },
        [&](std::size_t ops) {
            bool ok = true;
            const std::string like = "%" + std::string(Searched) + "%";
            const double ns = bench::TimeOps(ops, [&] {
                ok &= BareCount(Exec(ledger.bare, "SELECT count(*) FROM \"entries\" WHERE \"note\" ILIKE $1",
                                     {like})) == kept;
                ok &= BareScreen(Exec(ledger.bare,
                                      std::string(Columns) + " WHERE \"note\" ILIKE $1 ORDER BY \"id\" "
                                                             "DESC LIMIT $2",
                                      {like, std::to_string(RowsShown)}));
            });
            return ok ? ns : -1;
        });
}
BRW_PAIRED(BM_ServerSearch_Vs_BareSql);

// The browse list following another session's change: from the commit that notifies (the other
// session's UPDATE, returned) to the list read again and its screen of rows read as a screen
// repaints them, through the runtime's one wait and the server's watch; against a bare libpq
// program doing the same: poll on a listening socket, take the notification, count and read the
// page. Each side hears only its own side's changes: the bare program's are made to a copy of the
// table, with a channel of its own.
constexpr int32_t Code = 7;  // the watch's notification

std::string Value(PGconn* connection, const std::string& sql) {
    PGresult* result = PQexec(connection, sql.c_str());
    const ExecStatusType status = PQresultStatus(result);
    std::string value = status == PGRES_TUPLES_OK && PQntuples(result) > 0 ? PQgetvalue(result, 0, 0) : "";
    PQclear(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK ? value : "failed";
}

void BM_NotifyToList_Vs_BareLibpq(benchmark::State& state) {
    static Ledger ledger("bench_notify", 1000);
    fw::PostgresDatabase& database = ledger.database;  // this copy's
    PGconn* other = fw::ConnectLive(ledger.conninfo);  // the other copy's session
    Value(other, "DROP TABLE IF EXISTS bare_entries, bare_entries_count");
    Value(other, "CREATE TABLE bare_entries (LIKE entries INCLUDING ALL)");
    Value(other,
          "INSERT INTO bare_entries (version, day, method, quantity, fee, note) SELECT version, day, method, "
          "quantity, fee, note FROM entries");
    Value(other, "CREATE TABLE bare_entries_count AS SELECT count(*) AS n FROM bare_entries");
    for (const std::string& statement : fw::NotifyingTrigger("bare_entries")) Value(other, statement);
    auto changeOf = [other](const std::string& table) {
        return [other, table] {
            Value(other, "UPDATE " + table +
                             " SET note = 'changed ' || version, version = version + 1 WHERE id = "
                             "(SELECT max(id) - 5 FROM " +
                             table + ")");
        };
    };

    rt::HeadlessScreen screen;
    static const rt::WindowDef def{.module = "bench", .label = "List", .caption = "List", .w = 100, .h = 40};
    rt::RegisterWindowDefinition(def);
    rt::Window* window = rt::pwopen("bench", "List", {});
    rt::OPENwindow(window);
    for (rt::QueuedEvent opening; window->queue.Pop(opening);) {
    }
    fw::PagedRows following(database, ledger::Table(), ledger::ListColumns());
    fw::ServerWatch watch(database, ledger.conninfo, ledger::Table().name, window, Code);

    PGconn* bare = fw::ConnectLive(ledger.conninfo);  // the bare program's listening session
    Value(bare, "LISTEN " + fw::Quoted(fw::TableChannel("bare_entries")));
    const std::string page = "SELECT id, day, method, quantity, fee, note FROM bare_entries ORDER BY id DESC LIMIT " +
                             std::to_string(RowsShown);
    bench::Pairs(
        state,
        [&](std::size_t ops) {
            bool ok = true;
            const double ns = bench::TimeOpsAfter(ops, changeOf("entries"), [&] {
                screen.Then([](rt::HeadlessScreen& s, rt::Window& w) { s.AwaitEvent(w, std::chrono::seconds(5)); });
                ok &= rt::StartEventLoop().event == rt::Event::EventNotify;  // the window's loop takes it
                rt::TakeNextEvent(rt::LoopAction::EndLoop);
                ok &= watch.Changed();
                following.Reread();
                ok &= following.Count() == 1000;
                for (int32_t row = 1; row <= RowsShown; ++row) ok &= following.Row(row) != nullptr;
            });
            return ok ? ns : -1;
        },
        [&](std::size_t ops) {
            bool ok = true;
            const double ns = bench::TimeOpsAfter(ops, changeOf("bare_entries"), [&] {
                // What libpq took in during the last page's read is there already; else the socket.
                bool heard = false;
                for (int looks = 0; !heard && looks < 100; ++looks) {
                    while (PGnotify* notice = PQnotifies(bare)) {
                        heard = true;
                        PQfreemem(notice);
                    }
                    pollfd fd{PQsocket(bare), POLLIN, 0};
                    if (!heard && (::poll(&fd, 1, 5000) != 1 || PQconsumeInput(bare) != 1)) break;
                }
                ok &= heard && Value(bare, "SELECT n FROM bare_entries_count") == "1000";
                PGresult* rows = PQexec(bare, page.c_str());
                ok &= PQntuples(rows) == RowsShown;
                PQclear(rows);
            });
            return ok ? ns : -1;
        });
    rt::freewindow(window);
    PQfinish(bare);
    PQfinish(other);
}
BRW_PAIRED(BM_NotifyToList_Vs_BareLibpq);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!Server("start")) {
        std::fprintf(stderr, "postgres_bench: the throwaway server did not start\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Server("stop");
    return 0;
}
