// A record form on a PostgreSQL server that goes away: stopped at once while the form is open
// (as a crash or a power cut would), then started again. The save says which server and what to
// do, the form stays open with what was typed, and the save after the server is back writes it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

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

INSTANTIATE_TEST_SUITE_P(InsertAndChange, ServerOutage,
                         ::testing::Values(fw::Request::RequestInsert, fw::Request::RequestChange),
                         [](const auto& request) {
                             return request.param == fw::Request::RequestInsert ? "Insert" : "Change";
                         });

}  // namespace
