#include "framework/records/live_connection.h"

namespace fw {

PGconn* ConnectLive(const std::string& conninfo) {
    // Idle 5 s, then a probe every 2 s, 3 unanswered give up: 11 s; data unacknowledged for 12 s
    // too. Defaults first: the connection string, expanded from its text, comes later and wins.
    const char* keywords[] = {"keepalives",
                              "keepalives_idle",
                              "keepalives_interval",
                              "keepalives_count",
                              "tcp_user_timeout",
                              "connect_timeout",
                              "fallback_application_name",
                              "dbname",
                              nullptr};
    const char* values[] = {"1", "5", "2", "3", "12000", "10", "brindleworth", conninfo.c_str(), nullptr};
    PGconn* connection = PQconnectdbParams(keywords, values, 1);
    PQsetNoticeProcessor(
        connection, [](void*, const char*) {}, nullptr);
    return connection;
}

}  // namespace fw
