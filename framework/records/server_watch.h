// Tells a window when another session changed a table on a PostgreSQL server, without any
// wake-up while nothing changes: a connection of its own listens on the table's channel, which the
// table's trigger notifies at each commit that changed it, and its socket is waited on in the
// screen's one wait (rt::WatchDescriptor). On the window's EventNotify, Changed() takes in what
// came. A listening connection that is lost (the server stopped, the link cut) is made again by a
// thread that tries once a second until the server takes it, and then notifies the window; the
// changes of the time between are not known, so Changed() then says yes. The program's own
// connection to the server is taken to be lost with it, and is made again before its next
// statement: its socket, unused meanwhile, would tell the loss only at that statement.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/records/live_connection.h"
#include "framework/records/postgres_database.h"
#include "framework/records/server_engine.h"
#include "runtime/window.h"

namespace fw {

class ServerWatch final : public ServerTableWatch {
public:
    // Watches `table` on the server `conninfo` names, on which `own` is the program's connection,
    // for the window, which is sent EventNotify with `code`; the watch must go before the window.
    ServerWatch(PostgresDatabase& own, std::string conninfo, const std::string& table, rt::Window* window,
                int32_t code);
    ~ServerWatch() override;
    ServerWatch(const ServerWatch&) = delete;
    ServerWatch& operator=(const ServerWatch&) = delete;

    bool Watching() const { return listening_ != nullptr; }  // false: lost, and being made again
    // On the window's notification: whether a session other than the program's own connection
    // changed the table since the last call, or the listening connection was made again meanwhile.
    bool Changed() override;

private:
    bool Listen(PGconn* connection);  // LISTEN on it and watch its socket; false: it failed (and is closed)
    void Lost();                      // the connection is given up; a thread makes it again
    void Retry();

    PostgresDatabase& own_;
    std::string conninfo_, channel_;
    rt::Window* window_;
    int32_t code_;
    PGconn* listening_ = nullptr;
    int socket_ = -1;  // the socket watched
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;    // under mutex_
    PGconn* found_ = nullptr;  // under mutex_: the connection the thread made again
    std::thread retry_;
};

}  // namespace fw
