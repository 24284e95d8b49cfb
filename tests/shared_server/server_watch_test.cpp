// The list's watch of a table on a PostgreSQL server: another session's inserts, changes and
// deletes each reach the window within a second, the program's own are told apart, nothing comes
// while the table is quiet, and a server stopped and started again is listened to again.
#include "framework/records/server_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "runtime/headless/headless_screen.h"
#include "tests/shared_server/own_server.h"

namespace {

using namespace std::chrono_literals;
constexpr int32_t Code = 41;

class ServerWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(server.conninfo.empty()) << "no server: run through ctest, which starts one";
        static const fw::DatabaseSchema schema = [] {
            fw::DatabaseSchema made{.applicationId = 0x4E4F5445,
                                    .create = {"CREATE TABLE notes (id integer, note text)"}};
            for (const std::string& statement : fw::NotifyingTrigger("notes")) made.create.push_back(statement);
            return made;
        }();
        ASSERT_LE(own.Open(server.conninfo, schema), fw::OpenOutcome::Created) << own.Problem();
        other = fw::ConnectLive(server.conninfo);
        ASSERT_EQ(PQstatus(other), CONNECTION_OK) << PQerrorMessage(other);
        static const rt::WindowDef def{.module = "test", .label = "List", .caption = "List", .w = 100, .h = 40};
        rt::RegisterWindowDefinition(def);
        window = rt::pwopen("test", "List", {});
        rt::OPENwindow(window);
        for (rt::QueuedEvent opening; window->queue.Pop(opening);) {
        }
    }
    void TearDown() override {
        rt::freewindow(window);
        PQfinish(other);
    }
    static void Run(PGconn* connection, const std::string& sql) {
        PGresult* result = PQexec(connection, sql.c_str());
        EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << sql << ": " << PQerrorMessage(connection);
        PQclear(result);
    }
    // Waits up to `limit` for the window's next event, in its loop; true when it is the watch's
    // notification.
    bool Notified(std::chrono::milliseconds limit) {
        screen.Then([limit](rt::HeadlessScreen& s, rt::Window& w) {
            if (!s.AwaitEvent(w, limit)) rt::POST(&w, rt::Event::EventSelected);  // nothing came: another event
        });
        const rt::QueuedEvent& event = rt::StartEventLoop();
        const bool notified = event.event == rt::Event::EventNotify && event.notifyCode == Code;
        rt::TakeNextEvent(rt::LoopAction::EndLoop);
        return notified;
    }
    // The connection's loss may take more than one look: the server's last words, then its close.
    bool NoticedLoss(fw::ServerWatch& watch) {
        for (int look = 0; look < 3 && watch.Watching(); ++look) {
            if (Notified(2000ms)) {
                EXPECT_FALSE(watch.Changed());
            }
        }
        return !watch.Watching();
    }

    OwnServer server;
    fw::PostgresDatabase own;  // the program's own connection
    rt::HeadlessScreen screen;
    rt::Window* window = nullptr;
    PGconn* other = nullptr;
};

TEST_F(ServerWatchTest, AnotherSessionsChangesEachReachTheWindowAndNothingComesWhileQuiet) {
    fw::ServerWatch watch(own, server.conninfo, "notes", window, Code);
    ASSERT_TRUE(watch.Watching());
    EXPECT_FALSE(Notified(300ms)) << "a quiet table woke the window";
    for (const char* change : {"INSERT INTO notes VALUES (1, 'a')", "UPDATE notes SET note = 'b' WHERE id = 1",
                               "DELETE FROM notes WHERE id = 1"}) {
        const auto sent = std::chrono::steady_clock::now();
        Run(other, change);
        ASSERT_TRUE(Notified(1000ms)) << change;
        EXPECT_LT(std::chrono::steady_clock::now() - sent, 1s);
        EXPECT_TRUE(watch.Changed()) << change;
    }
    // A transaction rolled back tells nothing; the program's own session is told apart.
    Run(other, "BEGIN");
    Run(other, "INSERT INTO notes VALUES (2, 'c')");
    Run(other, "ROLLBACK");
    EXPECT_FALSE(Notified(300ms));
    EXPECT_EQ(own.Prepare("INSERT INTO notes VALUES (3, 'd')")->Step(), fw::StepResult::Done);
    ASSERT_TRUE(Notified(1000ms));
    EXPECT_FALSE(watch.Changed()) << "the program's own change was told as another's";
}

TEST_F(ServerWatchTest, AServerStoppedAndStartedAgainIsListenedToAgain) {
    fw::ServerWatch watch(own, server.conninfo, "notes", window, Code);
    ASSERT_TRUE(watch.Watching());
    PQfinish(other);
    other = nullptr;
    ASSERT_TRUE(server.Stop());
    ASSERT_TRUE(NoticedLoss(watch)) << "the lost connection was not noticed";
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(Notified(5000ms)) << "the server back was not noticed";
    EXPECT_TRUE(watch.Changed()) << "changes while away are not known, so the list must read again";
    EXPECT_TRUE(watch.Watching());
    // The program's own connection, unused meanwhile, is made again at its next statement.
    EXPECT_EQ(own.Prepare("SELECT count(*) FROM notes")->Step(), fw::StepResult::Row);
    other = fw::ConnectLive(server.conninfo);
    Run(other, "INSERT INTO notes VALUES (4, 'e')");
    ASSERT_TRUE(Notified(1000ms));
    EXPECT_TRUE(watch.Changed());
}

}  // namespace
