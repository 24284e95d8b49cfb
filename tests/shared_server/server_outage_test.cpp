// A record form on a PostgreSQL server that goes away: stopped at once while the form is open
// (as a crash or a power cut would), then started again. The save says which server and what to
// do, the form stays open with what was typed, and the save after the server is back writes it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/records/paged_rows.h"
#include "framework/records/postgres_database.h"
#include "tests/framework/records/hooked_screen.h"
#include "tests/framework/records/people_table.h"
#include "tests/postgres/throwaway_database.h"
#include "tests/shared_server/own_server.h"

namespace {

struct ServerOutage : ::testing::TestWithParam<fw::Request> {
    OwnServer server;
    HookedScreen screen;
    fw::ErrorContext context;
    fw::ErrorManager errors;
    fw::PostgresDatabase database;
    probe::Fields fields;
    std::unique_ptr<fw::SqlRecordSource> source;
    probe::Log log;
    probe::Controller form{log};

    void SetUp() override {
        ASSERT_FALSE(server.conninfo.empty()) << "no server: run through ctest, which starts one";
        errors.Setup(&context);
        ASSERT_LE(database.Open(server.conninfo, people::ServerSchema()), fw::OpenOutcome::Created)
            << database.Problem();
        source = std::make_unique<fw::SqlRecordSource>(database, people::Table(), fields.Ref(), &errors);
        postgres::Session third(server.conninfo);
        ASSERT_EQ(third.Run("INSERT INTO people (version, name, age) VALUES (1, 'Ada', 36)"), "");
    }
    void TearDown() override { form.Teardown(); }
    std::string Stored(const std::string& name) {
        postgres::Session third(server.conninfo);
        return third.Value("SELECT age FROM people WHERE name = '" + name + "'");
    }
};

TEST_P(ServerOutage, TheSaveSaysWhichServerKeepsWhatWasTypedAndWritesItOnceTheServerIsBack) {
    form.REQUEST = GetParam();
    ASSERT_EQ(form.Setup(), fw::HandlerResult::ResultGoOn);
    form.PRIMARY = source.get();
    form.ERRORS = &errors;
    form.FIRSTFIELD = probe::AgeEntry;
    form.OKCONTROL = probe::OkButton;
    if (GetParam() == fw::Request::RequestInsert) {
        source->SetUpNewRecord();
    } else {
        ASSERT_TRUE(source->Fetch(1));
    }
    form.fields = fields;
    ASSERT_EQ(form.PrepareUpdate(), fw::HandlerResult::ResultGoOn);
    form.fields.name = fields.name = "Bea";
    form.fields.age = fields.age = 41;

    ASSERT_TRUE(server.Stop());
    form.OnCompleted();
    ASSERT_FALSE(screen.Boxes().empty()) << "the user was not told";
    const std::string told = screen.Boxes().back().text;
    EXPECT_NE(told.find("the server host="), std::string::npos) << told;
    EXPECT_NE(told.find("try again once the server is back"), std::string::npos) << told;
    EXPECT_EQ(screen.Boxes().size(), 1u) << "one message";
    EXPECT_NE(form.RESPONSE, fw::Response::ResponseCompleted) << "the form closed";
    EXPECT_EQ(fields.name, "Bea");
    EXPECT_EQ(fields.age, 41);

    ASSERT_TRUE(server.Start());
    form.OnCompleted();  // the user's next OK
    EXPECT_EQ(form.RESPONSE, fw::Response::ResponseCompleted) << screen.Boxes().back().text;
    EXPECT_EQ(Stored("Bea"), "41");
}

// A list with a search typed goes on reading the rows the search keeps once the server is back,
// the search as it was typed: the server forgot what its session kept.
TEST(ServerOutageOfAList, TheSearchStillKeepsItsRowsOnceTheServerIsBack) {
    OwnServer server;
    ASSERT_FALSE(server.conninfo.empty()) << "no server: run through ctest, which starts one";
    const std::string conninfo = server.conninfo + " dbname=brw_list";  // a database of its own
    {
        postgres::Session admin(server.conninfo);
        ASSERT_EQ(admin.Run("CREATE DATABASE brw_list"), "");
    }
    fw::PostgresDatabase database;
    ASSERT_EQ(database.Open(conninfo, people::ServerSchema()), fw::OpenOutcome::Created) << database.Problem();
    {
        postgres::Session third(conninfo);
        ASSERT_EQ(third.Run("INSERT INTO people (version, name, age) VALUES (1, 'Ada', 36), (1, 'Bob', 40), "
                            "(1, 'Dana', 29), (1, 'Cyd', 51), (1, 'Zara', 22)"),
                  "");
    }
    fw::PagedRows rows(database, people::Table(), {"name"}, 1);  // a row a page: each row read on its own
    rows.SetFilter("name", [](std::string_view value) { return value.find('a') != std::string_view::npos; });
    ASSERT_EQ(rows.Count(), 3);
    ASSERT_NE(rows.Row(1), nullptr);

    ASSERT_TRUE(server.Stop());
    ASSERT_TRUE(server.Start());
    rows.Row(2);  // the read that finds the connection gone
    const std::vector<std::string>* dana = rows.Row(2);
    ASSERT_NE(dana, nullptr) << "the list cannot read its rows";
    EXPECT_EQ(dana->front(), "Dana");
    const std::vector<std::string>* ada = rows.Row(3);
    ASSERT_NE(ada, nullptr);
    EXPECT_EQ(ada->front(), "Ada");
}

INSTANTIATE_TEST_SUITE_P(InsertAndChange, ServerOutage,
                         ::testing::Values(fw::Request::RequestInsert, fw::Request::RequestChange),
                         [](const auto& request) {
                             return request.param == fw::Request::RequestInsert ? "Insert" : "Change";
                         });

}  // namespace
