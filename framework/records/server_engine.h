// The program's database on a server, as the records layer declares it: the engine that speaks to
// the server (PostgreSQL, through libpq) lies in a module of its own, loaded only when a server is
// asked for, so that a program kept on a file maps none of libpq and its libraries.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/records/sql_engine.h"
#include "framework/records/sqlite_database.h"

namespace rt {
class Window;
}

namespace fw {

// The statements that make `table`'s trigger notify `TableChannel(table)` once for each statement
// that inserts, changes or deletes its rows (the server sends it at the commit, and not at all for
// a transaction rolled back).
std::vector<std::string> NotifyingTrigger(const std::string& table);
std::string TableChannel(const std::string& table);

class ServerDatabase : public SqlConnection {
public:
    // Connects by the connection string or service and checks the database as SqliteDatabase::Open
    // checks a file.
    virtual OpenOutcome Open(const std::string& conninfo, const DatabaseSchema& schema) = 0;
    virtual void Close() = 0;
    virtual const std::string& Server() const = 0;   // the server as messages name it
    virtual const std::string& Problem() const = 0;  // why the last Open failed; ""
};

// Tells a window when another session changed a table on the server.
class ServerTableWatch {
public:
    virtual ~ServerTableWatch() = default;
    // On the window's notification: whether the table changed since the last call.
    virtual bool Changed() = 0;
};

class ServerEngine {
public:
    virtual ~ServerEngine() = default;
    virtual std::unique_ptr<ServerDatabase> MakeDatabase() = 0;
    // Watches `table` on the server `conninfo` names, on which `own` (made here) is the program's
    // connection, for the window, sent EventNotify with `code`; the watch must go before the window.
    virtual std::unique_ptr<ServerTableWatch> Watch(ServerDatabase& own, std::string conninfo, const std::string& table,
                                                    rt::Window* window, int32_t code) = 0;
};

// The engine this process uses: one linked in and handed here, or the one its module gave; null
// before either.
ServerEngine* UsedServerEngine();
void UseServerEngine(ServerEngine* engine);

}  // namespace fw
