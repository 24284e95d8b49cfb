// A fresh database on the tests' throwaway server (server.sh, found through BRW_TEST_POSTGRES),
// dropped when it goes, and a session of its own on it: the third party that holds rows and
// looks at what the program wrote.
#pragma once

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>

namespace postgres {

// The server's connection string, or "" (the test fails) when the tests were run without it.
inline std::string ServerConninfo() {
    const char* state = std::getenv("BRW_TEST_POSTGRES");
    std::string line;
    if (state != nullptr) {
        std::ifstream in(state);
        std::getline(in, line);
    }
    if (line.empty()) ADD_FAILURE() << "no test server: run the test through ctest, which starts one";
    return line;
}

class Session {
public:
    explicit Session(const std::string& conninfo) : connection_(PQconnectdb(conninfo.c_str())) {
        EXPECT_EQ(PQstatus(connection_), CONNECTION_OK) << PQerrorMessage(connection_);
    }
    ~Session() { PQfinish(connection_); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Runs the SQL (the tests' own constants); the SQLSTATE of a failure, "" when it went.
    std::string Run(const std::string& sql) {
        PGresult* result = PQexec(connection_, sql.c_str());
        const ExecStatusType status = PQresultStatus(result);
        const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        std::string failed = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK ? "" : (state ? state : "?");
        PQclear(result);
        return failed;
    }
    // The first column of the first row of a query; "" when none.
    std::string Value(const std::string& sql) {
        PGresult* result = PQexec(connection_, sql.c_str());
        std::string value = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0
                                ? PQgetvalue(result, 0, 0)
                                : "";
        PQclear(result);
        return value;
    }

private:
    PGconn* connection_;
};

class ThrowawayDatabase {
public:
    ThrowawayDatabase() : server_(ServerConninfo()) {
        static std::atomic<int> made{0};
        name_ = "brw_test_" + std::to_string(::getpid()) + "_" + std::to_string(++made);
        if (server_.empty()) return;
        Session admin(server_);
        EXPECT_EQ(admin.Run("CREATE DATABASE " + name_), "");
    }
    ~ThrowawayDatabase() {
        if (server_.empty()) return;
        Session admin(server_);
        admin.Run("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    }
    ThrowawayDatabase(const ThrowawayDatabase&) = delete;
    ThrowawayDatabase& operator=(const ThrowawayDatabase&) = delete;

    std::string Conninfo() const { return server_ + " dbname=" + name_; }
    const std::string& Name() const { return name_; }

private:
    std::string server_;
    std::string name_;
};

}  // namespace postgres
