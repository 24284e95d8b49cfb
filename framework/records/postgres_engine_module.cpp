// The PostgreSQL engine as a module the program loads only when it is kept on a server, so that a
// start on a file maps no libpq. Its records layer and runtime symbols are the program's own.
#include "framework/records/postgres_database.h"

// Looked up by name when the module is loaded.
extern "C" fw::ServerEngine* brw_PostgresEngine();

extern "C" fw::ServerEngine* brw_PostgresEngine() { return &fw::PostgresEngine(); }
