// The ledger kept on a PostgreSQL server (the tests' throwaway one): the schema made on first use
// and shared by the next copy; a database that is not the ledger's, or of a newer schema, refused
// untouched; the server's setting refused when it holds a password, which is shown nowhere.
#include <sys/wait.h>

#include <fstream>
#include <iterator>

#include "framework/program/program.h"
#include "framework/records/postgres_database.h"
#include "ledger/ledger_book.h"
#include "ledger/window_controls.h"
#include "ledger_fixture.h"
#include "tests/postgres/throwaway_database.h"

namespace {

using H = rt::HeadlessScreen;
namespace bc = ledger::browse_controls;
namespace ec = ledger::entry_controls;

struct OnServer : LedgerTest {
    // The engine linked in, where the program would load its module.
    OnServer() { fw::UseServerEngine(&fw::PostgresEngine()); }
    postgres::ThrowawayDatabase database;
    postgres::Session session{database.Conninfo()};

    // The tables of the database, by name, comma-separated.
    std::string Tables() {
        return session.Value(
            "SELECT coalesce(string_agg(tablename, ',' ORDER BY tablename), '') FROM pg_tables WHERE schemaname = "
            "'public'");
    }
    void Setting(const std::string& server) {
        std::filesystem::create_directories(std::filesystem::path(SettingsFile()).parent_path());
        std::ofstream(SettingsFile()) << "[Database]\nServer=" << server << "\n";
    }
    // Runs the ledger in a child process with --database given as `option` ("": none); its exit code.
    int RunInChild(const std::string& option) {
        const pid_t child = ::fork();
        if (child == 0) {
            ledger::ServerOption() = option;
            ::_exit(Run());
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Logged() {
        std::ifstream log(LogFile());
        return {std::istreambuf_iterator<char>(log), {}};
    }
};

TEST_F(OnServer, FirstUseMakesTheTablesAndTheNextCopyKeepsOnThem) {
    ledger::ServerOption() = database.Conninfo();
    screen.Play({
        H::Press(bc::Insert),
        H::Type(ec::Quantity, "3"),
        H::Type(ec::Note, "Kitchen outlets"),
        H::Press(ec::Ok),
        AnswerDialog("Record Added", "&No"),
        H::Press(bc::Close),
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Tables(), "brw_mark,entries,entries_count");
    EXPECT_EQ(session.Value("SELECT application || '/' || version FROM brw_mark"),
              std::to_string(ledger::Schema().applicationId) + "/1");
    EXPECT_EQ(session.Value("SELECT note || '/' || quantity FROM entries"), "Kitchen outlets/3");
    // The next copy, set up by the settings file, lists it, and its delete is counted.
    ledger::ServerOption().clear();
    Setting(database.Conninfo());
    screen.Play({
        H::Look([](rt::Window& w) {
            const auto rows = H::ListRows(w, bc::List);
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0].at(4), "Kitchen outlets");
        }),
        H::Press(bc::Delete),
        AnswerDialog("Confirm Delete", "&Yes"),
        H::Press(bc::Close),
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(session.Value("SELECT count(*) || '/' || (SELECT n FROM entries_count) FROM entries"), "0/0");
}

TEST_F(OnServer, ADatabaseThatIsNotTheLedgersIsRefusedAndLeftAsItWas) {
    const std::string mark = "CREATE TABLE brw_mark (application bigint NOT NULL, version integer NOT NULL); ";
    const std::string ours = std::to_string(ledger::Schema().applicationId);
    struct Case {
        const char* name;
        std::string make;
        const char* told;
    } cases[] = {
        {"another program's tables", "CREATE TABLE songs (title text)", "(foreign)"},
        {"another program's mark", mark + "INSERT INTO brw_mark VALUES (7, 1)", "(foreign)"},
        {"a mark without its row", mark, "(foreign)"},
        {"a newer schema", mark + "INSERT INTO brw_mark VALUES (" + ours + ", 9)", "(newer)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(session.Run("DROP SCHEMA public CASCADE; CREATE SCHEMA public; " + c.make), "");
        const std::string before = Tables() + "|" +
                                   session.Value(
                                       "SELECT count(*) FROM pg_proc WHERE proname = "
                                       "'entries_counted'");
        EXPECT_EQ(RunInChild(database.Conninfo()), fw::FatalExitCode);
        EXPECT_EQ(Tables() + "|" + session.Value("SELECT count(*) FROM pg_proc WHERE proname = 'entries_counted'"),
                  before);
        const std::string logged = Logged();
        EXPECT_NE(logged.find("could not be opened."), std::string::npos) << logged;
        EXPECT_NE(logged.find(c.told), std::string::npos) << logged;
        EXPECT_NE(logged.find("dbname=" + database.Name()), std::string::npos) << "the server named: " << logged;
        std::filesystem::remove(LogFile());
    }
}

// A password in the setting or on the command line is refused before anything connects, and is
// shown nowhere: neither in the message nor in the log.
TEST_F(OnServer, APasswordInTheSettingIsRefusedAndShownNowhere) {
    const std::string secret = "Sesame-4711";
    const std::string host = database.Conninfo().substr(0, database.Conninfo().find(' '));  // host=/tmp/...
    struct Case {
        const char* name;
        std::string setting, option;
        const char* told;
    } cases[] = {
        {"in the settings file", database.Conninfo() + " password=" + secret, "", "holds a password"},
        {"on the command line", "", database.Conninfo() + " password='" + secret + "'", "holds a password"},
        {"as the key file's", "", database.Conninfo() + " sslpassword=" + secret, "holds a password"},
        {"in an address", "", "postgresql://postgres:" + secret + "@/" + database.Name() + "?" + host,
         "holds a password"},
        {"in a database name", "", host + " dbname='" + host + " password=" + secret + "'", "connection string"},
        {"no server there", "", "host=/nonexistent dbname=ledger", "cannot be reached"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Setting(c.setting);
        EXPECT_EQ(RunInChild(c.option), fw::FatalExitCode);
        const std::string logged = Logged();
        EXPECT_NE(logged.find(c.told), std::string::npos) << logged;
        EXPECT_NE(logged.find("(unreachable)"), std::string::npos) << logged;
        EXPECT_EQ(logged.find(secret), std::string::npos) << logged;
        EXPECT_EQ(Tables(), "") << "nothing written";
        std::filesystem::remove(LogFile());
    }
}

}  // namespace
