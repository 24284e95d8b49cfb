#include "framework/records/connection_string.h"

#include <libpq-fe.h>

#include <cstring>
#include <memory>

namespace fw {

namespace {
// The setting's options as libpq reads them; null when it cannot.
std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> Options(const std::string& conninfo) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
    PQfreemem(error);  // it may quote the setting, password and all
    return {options, PQconninfoFree};
}

bool Given(const PQconninfoOption& option) { return option.val != nullptr && option.val[0] != '\0'; }
// A value that is a connection string of its own, which may hold a password.
bool Nested(const char* value) { return std::strchr(value, '=') != nullptr || std::strstr(value, "://") != nullptr; }
}  // namespace

std::string ConnectionStringProblem(const std::string& conninfo) {
    const auto options = Options(conninfo);
    if (!options) return "it is not a connection string or service name that libpq can read";
    for (const PQconninfoOption* option = options.get(); option->keyword != nullptr; ++option) {
        if (!Given(*option)) continue;
        // The server's password, and the one of the client's key file.
        if (std::strcmp(option->keyword, "password") == 0 || std::strcmp(option->keyword, "sslpassword") == 0) {
            return "it holds a password, which is never kept there; keep it in ~/.pgpass, the service file or "
                   "PGPASSWORD";
        }
        // A database named by a connection string of its own would be shown as it is typed.
        if (std::strcmp(option->keyword, "dbname") == 0 && Nested(option->val))
            return "its database name is itself a connection string; give the database by its name";
    }
    return "";
}

std::string ServerName(const std::string& conninfo) {
    const auto options = Options(conninfo);
    if (!options) return "the database server";
    std::string name;
    for (const char* keyword : {"service", "host", "hostaddr", "port", "dbname", "user"}) {
        for (const PQconninfoOption* option = options.get(); option->keyword != nullptr; ++option) {
            if (std::strcmp(option->keyword, keyword) == 0 && Given(*option))
                name += (name.empty() ? "" : " ") + std::string(keyword) + "=" +
                        (Nested(option->val) ? "(a connection string)" : option->val);
        }
    }
    return name.empty() ? "the database server" : name;
}

}  // namespace fw
