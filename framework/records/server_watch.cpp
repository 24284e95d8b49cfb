/*
 * Wakes a window through the socket of a listening connection and sorts out whose changes woke it.
 * Listen takes a connection into use; when it fails or is lost, Lost starts Retry on a thread,
 * which leaves the new connection in found_ and notifies the window, and the next Changed takes it
 * up. The mutex guards found_ and stopping_, which both threads use.
 */
#include "framework/records/server_watch.h"

#include <chrono>
#include <utility>

#include "framework/records/sql_engine.h"

namespace fw {

namespace {
constexpr std::chrono::seconds RetryEvery{1};
}  // namespace

ServerWatch::ServerWatch(PostgresDatabase& own, std::string conninfo, const std::string& table, rt::Window* window,
                         int32_t code)
    : own_(own), conninfo_(std::move(conninfo)), channel_(TableChannel(table)), window_(window), code_(code) {
    if (window_ == nullptr) return;
    if (!Listen(ConnectLive(conninfo_))) Lost();
}

ServerWatch::~ServerWatch() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    if (retry_.joinable()) retry_.join();
    if (found_ != nullptr) PQfinish(found_);
    if (socket_ >= 0) rt::UnwatchDescriptor(window_, socket_);
    if (listening_ != nullptr) PQfinish(listening_);
}

bool ServerWatch::Listen(PGconn* connection) {
    // Quoted, because the server folds an unquoted name to lower case while pg_notify takes the
    // channel as written.
    PGresult* listen = PQstatus(connection) == CONNECTION_OK
                           ? PQexec(connection, ("LISTEN " + Quoted(channel_)).c_str())
                           : nullptr;
    const bool listening = listen != nullptr && PQresultStatus(listen) == PGRES_COMMAND_OK;
    PQclear(listen);
    if (!listening || PQsetnonblocking(connection, 1) != 0) {
        PQfinish(connection);
        return false;
    }
    listening_ = connection;
    socket_ = PQsocket(connection);
    rt::WatchDescriptor(window_, socket_, code_);
    return true;
}

void ServerWatch::Lost() {
    own_.Lost();
    // Unwatched before PQfinish closes the socket.
    if (socket_ >= 0) rt::UnwatchDescriptor(window_, socket_);
    socket_ = -1;
    if (listening_ != nullptr) PQfinish(listening_);
    listening_ = nullptr;
    // Assigning to a thread that is still joinable would end the program.
    if (retry_.joinable()) retry_.join();
    retry_ = std::thread([this] { Retry(); });
}

void ServerWatch::Retry() {
    for (;;) {
        // Connects without the mutex, so that Changed does not wait for a slow server.
        PGconn* connection = ConnectLive(conninfo_);
        std::unique_lock lock(mutex_);
        if (PQstatus(connection) == CONNECTION_OK && !stopping_) {
            found_ = connection;
            // Released first, since the window's answer, Changed, locks it too.
            lock.unlock();
            rt::NOTIFY(window_, code_, 0);
            return;
        }
        PQfinish(connection);
        if (stop_.wait_for(lock, RetryEvery, [this] { return stopping_; })) return;
    }
}

bool ServerWatch::Changed() {
    bool changed = false;
    if (listening_ == nullptr) {
        PGconn* found = nullptr;
        {
            std::lock_guard lock(mutex_);
            // Taken out of found_, so that the destructor does not close it as well; Listen now
            // owns it.
            std::swap(found, found_);
        }
        if (found == nullptr) return false;  // still away
        retry_.join();
        if (!Listen(found)) {
            Lost();
            return false;
        }
        changed = true;  // what changed while it was away is not known
        own_.Lost();     // gone with it, though its socket has not said so yet
    }
    // PQnotifies reads no socket itself: it gives what this call took in.
    if (PQconsumeInput(listening_) == 0 || PQstatus(listening_) != CONNECTION_OK) {
        Lost();
        return changed;
    }
    // Notices carry the process ID of the sending session; 0 matches none, so without an own
    // session every notice counts.
    const int ownSession = own_.IsOpen() ? PQbackendPID(own_.Handle()) : 0;
    while (PGnotify* notice = PQnotifies(listening_)) {
        if (notice->be_pid != ownSession) changed = true;
        PQfreemem(notice);
    }
    return changed;
}

}  // namespace fw
