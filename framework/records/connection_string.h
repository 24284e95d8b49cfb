// A database server as a program's settings name it: a libpq connection string ("host=... dbname=...",
// a postgresql:// address) or a service ("service=office"). Its password never comes from there.
#pragma once

#include <string>

namespace fw {

// Why the setting cannot be used ("" when it can): one that libpq cannot read, or one that holds a
// password, which belongs in libpq's own places instead (~/.pgpass, the service file, PGPASSWORD).
// The setting's text is never repeated in the answer.
std::string ConnectionStringProblem(const std::string& conninfo);

// The server as messages name it: the service, host, port, database and user the setting gives,
// never a password.
std::string ServerName(const std::string& conninfo);

}  // namespace fw
