/*
 * Keeps the pointer to the engine the process uses, which is not owned here, and builds the SQL by
 * which a table announces its changes.
 */
#include "framework/records/server_engine.h"

namespace fw {

namespace {
// A channel name as an SQL string literal.
std::string Literal(const std::string& text) {
    std::string quoted = "'";
    // A quote within the text is doubled: it's becomes 'it''s'.
    for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}
ServerEngine* usedEngine = nullptr;
}  // namespace

std::string TableChannel(const std::string& table) { return table + "_changed"; }

std::vector<std::string> NotifyingTrigger(const std::string& table) {
    const std::string function = Quoted(table + "_notify");
    // RETURN NULL is enough, as the server ignores the result of an AFTER trigger. The function
    // may be replaced, but CREATE TRIGGER fails where the trigger exists.
    return {"CREATE OR REPLACE FUNCTION " + function +
                "() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN PERFORM pg_notify(" + Literal(TableChannel(table)) +
                ", ''); RETURN NULL; END $$",
            "CREATE TRIGGER " + Quoted(table + "_notify") + " AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON " +
                Quoted(table) + " FOR EACH STATEMENT EXECUTE FUNCTION " + function + "()"};
}

ServerEngine* UsedServerEngine() { return usedEngine; }
void UseServerEngine(ServerEngine* engine) { usedEngine = engine; }

}  // namespace fw
