// The ledger's list on a PostgreSQL server following another session's change: the time from the
// commit that notifies (the other session's UPDATE, returned) to the list read again and its
// screen of rows read as a screen repaints them, through the runtime's one wait and the server's
// watch; against a bare libpq program doing the same: poll on a listening socket, take the
// notification, count and read the page. Each side hears only its own side's changes: the bare
// program's are made to a copy of the table, with a channel of its own. The server is the tests'
// throwaway one, started here.
#include <libpq-fe.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "framework/records/paged_rows.h"
#include "framework/records/postgres_database.h"
#include "framework/records/server_watch.h"
#include "ledger/ledger_book.h"
#include "paired.h"
#include "runtime/headless/headless_screen.h"

namespace {

constexpr int32_t RowsShown = 12;  // the rows of the browse list on one screen
constexpr int32_t Code = 7;

// A server of this run's own, stopped when the program ends. The script is run by this process
// itself, not through a shell: the server's watch stops it once the script's parent is gone. Its
// state file is named by the process, as an earlier run's watch, still looking for a second,
// stops the server its state file names.
struct Server {
    std::string state = std::string(BRW_BENCH_BINARY_DIR) + "/server_bench." + std::to_string(::getpid()) + ".server";
    std::string script = std::string(BRW_BENCH_SOURCE_DIR) + "/../tests/postgres/server.sh";
    std::string conninfo;
    Server() {
        if (!Script("start")) return;
        std::ifstream in(state);
        std::getline(in, conninfo);
    }
    ~Server() { Script("stop"); }
    bool Script(const char* action) const {
        const pid_t child = ::fork();
        if (child == 0) {
            ::execl(script.c_str(), script.c_str(), action, state.c_str(), nullptr);
            ::_exit(127);
        }
        int status = 0;
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

std::string Run(PGconn* connection, const std::string& sql) {
    PGresult* result = PQexec(connection, sql.c_str());
    const ExecStatusType status = PQresultStatus(result);
    std::string value = status == PGRES_TUPLES_OK && PQntuples(result) > 0 ? PQgetvalue(result, 0, 0) : "";
    PQclear(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK ? value : "failed";
}

void BM_NotifyToList_Vs_BareLibpq(benchmark::State& state) {
    static Server server;
    if (server.conninfo.empty()) return state.SkipWithError("no PostgreSQL server could be started");
    fw::PostgresDatabase database;  // this copy's
    if (database.Open(server.conninfo, ledger::ServerSchema()) > fw::OpenOutcome::Created)
        return state.SkipWithError(database.Problem().c_str());
    PGconn* other = fw::ConnectLive(server.conninfo);  // the other copy's session
    Run(other, "TRUNCATE entries");
    Run(other, "UPDATE entries_count SET n = 0");
    Run(other,
        "INSERT INTO entries (version, day, method, quantity, fee, note) SELECT 1, '2027-01-02', 2, i, '23.75', "
        "'Wiring ' || i FROM generate_series(1, 1000) i");
    Run(other, "DROP TABLE IF EXISTS bare_entries, bare_entries_count");
    Run(other, "CREATE TABLE bare_entries (LIKE entries INCLUDING ALL)");
    Run(other,
        "INSERT INTO bare_entries (version, day, method, quantity, fee, note) SELECT version, day, method, "
        "quantity, fee, note FROM entries");
    Run(other, "CREATE TABLE bare_entries_count AS SELECT count(*) AS n FROM bare_entries");
    for (const std::string& statement : fw::NotifyingTrigger("bare_entries")) Run(other, statement);
    auto changeOf = [other](const std::string& table) {
        return [other, table] {
            Run(other, "UPDATE " + table +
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
    fw::ServerWatch watch(database, server.conninfo, ledger::Table().name, window, Code);

    PGconn* bare = fw::ConnectLive(server.conninfo);  // the bare program's listening session
    Run(bare, "LISTEN " + fw::Quoted(fw::TableChannel("bare_entries")));
    const std::string page = "SELECT id, day, method, quantity, fee, note FROM bare_entries ORDER BY id DESC LIMIT " +
                             std::to_string(RowsShown);
    bench::Pairs(
        state,
        [&](std::size_t ops) {
            bool ok = true;
            const double ns = bench::TimeOpsAfter(ops, changeOf("entries"), [&] {
                screen.Then([](rt::HeadlessScreen& s, rt::Window& w) { s.AwaitEvent(w, std::chrono::seconds(5)); });
                ok &= rt::StartEventLoop().event == rt::EventNotify;  // the window's loop takes it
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
                ok &= heard && Run(bare, "SELECT n FROM bare_entries_count") == "1000";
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

BENCHMARK_MAIN();
