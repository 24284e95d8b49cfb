/*
 * Gives the records layer its PostgreSQL database and table watch behind the ServerEngine
 * interface, so that callers handle no libpq types.
 */
#include "framework/records/postgres_database.h"
#include "framework/records/server_watch.h"

namespace fw {

namespace {
class Postgres final : public ServerEngine {
public:
    std::unique_ptr<ServerDatabase> MakeDatabase() override { return std::make_unique<PostgresDatabase>(); }
    // The watch keeps a reference to `own`, which therefore has to outlive it.
    std::unique_ptr<ServerTableWatch> Watch(ServerDatabase& own, std::string conninfo, const std::string& table,
                                            rt::Window* window, int32_t code) override {
        // `own` is one this engine made.
        return std::make_unique<ServerWatch>(static_cast<PostgresDatabase&>(own), std::move(conninfo), table, window,
                                             code);
    }
};
}  // namespace

ServerEngine& PostgresEngine() {
    // Made at the first call and kept until the process ends, so its address stays valid.
    static Postgres engine;
    return engine;
}

}  // namespace fw
