// A connection to a PostgreSQL server that notices soon when the server goes away: keepalives and
// a TCP user timeout give a half-open connection (a cut link, a server machine switched off) up
// within 15 s rather than after the kernel's minutes, and the connect itself waits a bounded time.
#pragma once

#include <libpq-fe.h>

#include <string>

namespace fw {

// Connects by the libpq connection string or service `conninfo`; what it says itself wins over
// these defaults. The server's notices are dropped (libpq writes them on stderr, over the screen).
PGconn* ConnectLive(const std::string& conninfo);

}  // namespace fw
