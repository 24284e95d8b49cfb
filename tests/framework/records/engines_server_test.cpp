// The record form's cases on each engine the record source runs on, SQLite and PostgreSQL: two
// copies of the program on one database, and a third session that holds a row.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "framework/records/paged_rows.h"
#include "framework/records/postgres_database.h"
#include "hooked_screen.h"
#include "people_table.h"
#include "runtime/messagebox.h"
#include "tests/postgres/throwaway_database.h"

namespace {

// One database the copies share, and the third session.
struct Engine {
    virtual ~Engine() = default;
    virtual std::unique_ptr<fw::SqlConnection> Connect() = 0;  // a copy's connection, the table made at first
    virtual void Hold(int64_t key) = 0;                        // until Release, writes to the row wait
    virtual void Release() = 0;
};

struct OnSqlite final : Engine {
    people::Folder folder;
    std::unique_ptr<people::OtherCopy> holder;
    std::unique_ptr<fw::SqlConnection> Connect() override {
        auto database = std::make_unique<fw::SqliteDatabase>();
        EXPECT_LE(database->Open(folder.File(), people::Schema()), fw::OpenOutcome::Created) << database->Problem();
        database->SetBusyTimeout(20);  // the tests hold real locks: a short wait keeps them quick
        return database;
    }
    void Hold(int64_t) override {  // SQLite's writer holds the whole file
        holder = std::make_unique<people::OtherCopy>(folder.File());
        holder->HoldLock();
    }
    void Release() override { holder.reset(); }
};

struct OnPostgres final : Engine {
    postgres::ThrowawayDatabase database;
    std::unique_ptr<postgres::Session> holder;
    std::unique_ptr<fw::SqlConnection> Connect() override {
        auto connection = std::make_unique<fw::PostgresDatabase>();
        EXPECT_LE(connection->Open(database.Conninfo(), people::ServerSchema()), fw::OpenOutcome::Created)
            << connection->Problem();
        connection->SetLockTimeout(50);
        return connection;
    }
    void Hold(int64_t key) override {
        holder = std::make_unique<postgres::Session>(database.Conninfo());
        ASSERT_EQ(holder->Run("BEGIN"), "");
        ASSERT_EQ(holder->Run("SELECT 1 FROM people WHERE id = " + std::to_string(key) + " FOR UPDATE"), "");
    }
    void Release() override { holder.reset(); }
};

// A copy of the program: its connection, its record buffer and the source over them.
struct Copy {
    std::unique_ptr<fw::SqlConnection> database;
    probe::Fields fields;
    std::unique_ptr<fw::SqlRecordSource> source;
    Copy(Engine& engine, fw::ErrorManager* errors) : database(engine.Connect()) {
        source = std::make_unique<fw::SqlRecordSource>(*database, people::Table(), fields.Ref(), errors);
    }
    int64_t Add(const std::string& name, int32_t age) { return people::Add(*source, fields, name, age); }
    bool Stored(int64_t key, const std::string& name, int32_t age) {
        return source->Fetch(key) && fields.name == name && fields.age == age;
    }
};

struct RecordForm : ::testing::TestWithParam<std::string> {
    HookedScreen screen;
    fw::ErrorContext context;
    fw::ErrorManager errors;
    std::unique_ptr<Engine> engine;
    probe::Log log;
    probe::Controller form{log};
    std::unique_ptr<Copy> mine, other;
    int64_t ada = 0;

    void SetUp() override {
        errors.Setup(&context);
        if (GetParam() == "sqlite") {
            engine = std::make_unique<OnSqlite>();
        } else {
            engine = std::make_unique<OnPostgres>();
        }
        mine = std::make_unique<Copy>(*engine, &errors);
        other = std::make_unique<Copy>(*engine, nullptr);
        ada = other->Add("Ada", 36);
    }
    void TearDown() override { form.Teardown(); }
    // The form opened for the request on Ada's row (a new row for an insert), through the controller.
    void Open(fw::Request request) {
        form.REQUEST = request;
        ASSERT_EQ(form.Setup(), fw::HandlerResult::ResultGoOn);
        form.PRIMARY = mine->source.get();
        form.ERRORS = &errors;
        form.FIRSTFIELD = probe::AgeEntry;
        form.OKCONTROL = probe::OkButton;
        form.DELETEACTION = static_cast<fw::DeleteAction>(3);  // deleted when completed
        if (request == fw::Request::RequestInsert) {
            mine->source->SetUpNewRecord();
        } else {
            ASSERT_TRUE(mine->source->Fetch(ada));
        }
        form.fields = mine->fields;
        ASSERT_EQ(form.PrepareUpdate(), fw::HandlerResult::ResultGoOn);
    }
    // The form's fields are the source's record: typing goes into both.
    void Type(const std::string& name, int32_t age) {
        form.fields.name = mine->fields.name = name;
        form.fields.age = mine->fields.age = age;
    }
};

TEST_P(RecordForm, InsertAndAddAnotherStoresEachUnderItsOwnKey) {
    Open(fw::Request::RequestInsert);
    form.INSERTACTION = fw::InsertAction::InsertAnother;
    Type("Bea", 41);
    EXPECT_EQ(form.OnCompleted(), fw::HandlerResult::ResultConsumed);
    const int64_t bea = mine->source->CurrentKey();
    EXPECT_EQ(bea, 0) << "set up for another";
    Type("Cai", 29);
    EXPECT_EQ(form.OnCompleted(), fw::HandlerResult::ResultConsumed);
    fw::PagedRows rows(*other->database, people::Table(), {"name"});
    ASSERT_EQ(rows.Count(), 3);
    EXPECT_EQ(*rows.Row(1), std::vector<std::string>{"Cai"});
    EXPECT_EQ(*rows.Row(2), std::vector<std::string>{"Bea"});
    EXPECT_GT(rows.KeyAt(1), rows.KeyAt(2));
    EXPECT_GT(rows.KeyAt(2), ada);
}

TEST_P(RecordForm, AChangeIsWrittenAndADeleteRemovesTheRow) {
    Open(fw::Request::RequestChange);
    Type("Ada", 37);
    EXPECT_EQ(form.OnCompleted(), fw::HandlerResult::ResultGoOn);
    EXPECT_EQ(form.RESPONSE, fw::Response::ResponseCompleted);
    EXPECT_TRUE(other->Stored(ada, "Ada", 37));
    form.Teardown();

    probe::Controller deleting{log};
    deleting.REQUEST = fw::Request::RequestDelete;
    ASSERT_EQ(deleting.Setup(), fw::HandlerResult::ResultGoOn);
    deleting.PRIMARY = mine->source.get();
    deleting.ERRORS = &errors;
    deleting.FIRSTFIELD = probe::AgeEntry;
    deleting.OKCONTROL = probe::OkButton;
    deleting.DELETEACTION = static_cast<fw::DeleteAction>(3);
    ASSERT_TRUE(mine->source->Fetch(ada));
    ASSERT_EQ(deleting.PrepareUpdate(), fw::HandlerResult::ResultGoOn);
    screen.Answer(rt::ButtonCode::ButtonYes);  // the confirmation
    EXPECT_EQ(deleting.OnCompleted(), fw::HandlerResult::ResultGoOn);
    EXPECT_EQ(deleting.RESPONSE, fw::Response::ResponseCompleted);
    EXPECT_FALSE(other->source->Fetch(ada));
    deleting.Teardown();
}

TEST_P(RecordForm, AHeldRowAsksAgainAndYesWritesOnceItIsLetGo) {
    Open(fw::Request::RequestChange);
    engine->Hold(ada);
    Type("Ada", 38);
    int asked = 0;
    screen.onBox = [&](const std::string& caption) {
        EXPECT_EQ(caption, "Record Update Error");
        if (++asked == 2) engine->Release();  // the first Yes meets the row still held
    };
    screen.Answer(rt::ButtonCode::ButtonYes).Answer(rt::ButtonCode::ButtonYes);
    EXPECT_EQ(form.OnCompleted(), fw::HandlerResult::ResultGoOn);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(form.RESPONSE, fw::Response::ResponseCompleted);
    EXPECT_TRUE(other->Stored(ada, "Ada", 38));
}

TEST_P(RecordForm, ASaveAfterAnotherCopysChangeWritesNothingOverIt) {
    Open(fw::Request::RequestChange);
    ASSERT_TRUE(other->source->Fetch(ada));
    other->fields.age = 50;
    ASSERT_EQ(other->source->UpdateCurrent(0), fw::UpdateOutcome::Written);
    Type("Ada", 37);
    form.OnCompleted();
    EXPECT_NE(form.RESPONSE, fw::Response::ResponseCompleted);
    EXPECT_EQ(screen.Captions(), std::vector<std::string>{"Record Was Not Updated"});
    EXPECT_TRUE(other->Stored(ada, "Ada", 50));
    EXPECT_EQ(mine->fields.age, 50) << "the row shown as it now stands";
}

TEST_P(RecordForm, AStaleDeleteAsksAgainAndADeletedRowIsTold) {
    ASSERT_TRUE(mine->source->Fetch(ada));
    mine->source->Saw(1);
    ASSERT_TRUE(other->source->Fetch(ada));
    other->fields.age = 51;
    ASSERT_EQ(other->source->UpdateCurrent(0), fw::UpdateOutcome::Written);
    EXPECT_EQ(mine->source->DeleteCurrent(0), fw::DeleteOutcome::DeleteRowChanged);
    EXPECT_TRUE(other->Stored(ada, "Ada", 51));
    // Confirmed again, it goes; a delete of a row another copy deleted holds, and is told.
    EXPECT_EQ(mine->source->DeleteCurrent(0), fw::DeleteOutcome::Deleted);
    const int64_t bea = mine->Add("Bea", 41);
    ASSERT_TRUE(other->source->Fetch(bea));
    ASSERT_EQ(other->source->DeleteCurrent(0), fw::DeleteOutcome::Deleted);
    EXPECT_EQ(mine->source->DeleteCurrent(0), fw::DeleteOutcome::Deleted);
    EXPECT_EQ(mine->source->CurrentKey(), 0);
    EXPECT_EQ(screen.Captions(), (std::vector<std::string>{"Record Was Not Updated", "Record Retrieval Error"}));
}

TEST_P(RecordForm, ADeletedKeyIsNeverGivenAgain) {
    const int64_t bea = mine->Add("Bea", 41);
    ASSERT_EQ(mine->source->DeleteCurrent(0), fw::DeleteOutcome::Deleted);
    const int64_t cai = other->Add("Cai", 29);
    EXPECT_GT(cai, bea);
    EXPECT_FALSE(mine->source->Fetch(bea)) << "a form holding the deleted key reaches no newer row";
}

TEST_P(RecordForm, NextAndPreviousGoOnlyToTheRowsASearchKeeps) {
    for (const char* name : {"Bob", "Ann", "Cyd", "Dana"}) other->Add(name, 30);
    fw::PagedRows rows(*mine->database, people::Table(), {"name"});
    rows.SetFilter("name", [](std::string_view value) { return value.find('a') != std::string_view::npos; });
    ASSERT_EQ(rows.Count(), 2);  // Dana, Ada ("Ann" has no small a)
    mine->source->KeepTo(rows.Condition());
    ASSERT_TRUE(mine->source->Fetch(rows.KeyAt(1)));
    EXPECT_EQ(mine->fields.name, "Dana");
    ASSERT_TRUE(mine->source->FetchNext(fw::Direction::Older));
    EXPECT_EQ(mine->fields.name, "Ada");
    EXPECT_FALSE(mine->source->FetchNext(fw::Direction::Older));
    // Another copy's row is kept too once the list is read again.
    other->Add("Zara", 30);
    rows.Reread();
    mine->source->KeepTo(rows.Condition());
    EXPECT_EQ(rows.Count(), 3);
    ASSERT_TRUE(mine->source->FetchNext(fw::Direction::Newer));
    EXPECT_EQ(mine->fields.name, "Dana");
    ASSERT_TRUE(mine->source->FetchNext(fw::Direction::Newer));
    EXPECT_EQ(mine->fields.name, "Zara");
    EXPECT_EQ(rows.RowOfKey(mine->source->CurrentKey()), 1);
}

// A database whose transactions are repeatable reads: a save that waited for another copy's change
// of the row fails to serialize. It is run again, finds the row changed, and writes nothing over it.
TEST(RecordFormOnPostgres, ASerializationFailureIsRunAgain) {
    HookedScreen screen;
    fw::ErrorContext context;
    fw::ErrorManager errors;
    errors.Setup(&context);
    OnPostgres engine;
    {
        postgres::Session admin(postgres::ServerConninfo());
        ASSERT_EQ(admin.Run("ALTER DATABASE " + engine.database.Name() +
                            " SET default_transaction_isolation = 'repeatable read'"),
                  "");
    }
    Copy mine(engine, &errors);
    const int64_t ada = mine.Add("Ada", 36);
    static_cast<fw::PostgresDatabase&>(*mine.database).SetLockTimeout(10000);
    postgres::Session other(engine.database.Conninfo());
    ASSERT_EQ(other.Run("BEGIN"), "");
    ASSERT_EQ(other.Run("UPDATE people SET age = 60, version = version + 1 WHERE id = " + std::to_string(ada)), "");
    std::thread commit([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // while the save waits for the row
        other.Run("COMMIT");
    });
    mine.fields.age = 37;
    EXPECT_EQ(mine.source->UpdateCurrent(0), fw::UpdateFailed);
    commit.join();
    EXPECT_EQ(screen.Captions(), std::vector<std::string>{"Record Was Not Updated"});
    EXPECT_TRUE(mine.Stored(ada, "Ada", 60));
}

// A role with no right to make tables of its own, not even temporary ones: its search keeps the
// rows the filter keeps all the same.
TEST(RecordFormOnPostgres, ASearchNeedsNoRightToMakeTables) {
    struct Role {
        std::string name = "brw_plain_" + std::to_string(::getpid());
        ~Role() { postgres::Session(postgres::ServerConninfo()).Run("DROP ROLE IF EXISTS " + name); }
    } role;
    OnPostgres engine;  // dropped before the role, which holds rights on its tables
    Copy owner(engine, nullptr);
    for (const char* name : {"Ada", "Bob", "Dana"}) owner.Add(name, 30);
    {
        postgres::Session admin(engine.database.Conninfo());
        ASSERT_EQ(admin.Run("CREATE ROLE " + role.name + " LOGIN"), "");
        ASSERT_EQ(admin.Run("REVOKE TEMPORARY ON DATABASE " + engine.database.Name() + " FROM PUBLIC"), "");
        ASSERT_EQ(admin.Run("GRANT SELECT ON ALL TABLES IN SCHEMA public TO " + role.name), "");
    }
    fw::PostgresDatabase plain;
    ASSERT_EQ(plain.Open(engine.database.Conninfo() + " user=" + role.name, people::ServerSchema()),
              fw::OpenOutcome::Opened)
        << plain.Problem();
    postgres::Session as(engine.database.Conninfo() + " user=" + role.name);
    ASSERT_EQ(as.Run("CREATE TEMPORARY TABLE t (k bigint)"), "42501") << "the role may make temporary tables";
    fw::PagedRows rows(plain, people::Table(), {"name"});
    rows.SetFilter("name", [](std::string_view value) { return value.find('a') != std::string_view::npos; });
    ASSERT_EQ(rows.Count(), 2);
    ASSERT_NE(rows.Row(1), nullptr);
    EXPECT_EQ(rows.Row(1)->front(), "Dana");
    ASSERT_NE(rows.Row(2), nullptr);
    EXPECT_EQ(rows.Row(2)->front(), "Ada");
}

// The mark keeps the schema's version: an older one is brought up to the program's in place,
// keeping its rows, and a newer one is refused untouched.
TEST(RecordFormOnPostgres, TheSchemasVersionIsKeptUpgradedAndANewerOneRefused) {
    postgres::ThrowawayDatabase database;
    {
        fw::PostgresDatabase first;
        ASSERT_EQ(first.Open(database.Conninfo(), people::ServerSchema()), fw::OpenOutcome::Created) << first.Problem();
    }
    postgres::Session session(database.Conninfo());
    ASSERT_EQ(session.Run("INSERT INTO people (version, name, age) VALUES (1, 'Ada', 36)"), "");
    fw::DatabaseSchema second = people::ServerSchema();
    second.version = 2;
    second.upgrade = {{"ALTER TABLE people ADD COLUMN town text NOT NULL DEFAULT ''"}};
    fw::PostgresDatabase upgraded;
    EXPECT_EQ(upgraded.Open(database.Conninfo(), second), fw::OpenOutcome::Opened) << upgraded.Problem();
    EXPECT_EQ(session.Value("SELECT version FROM brw_mark"), "2");
    EXPECT_EQ(session.Value("SELECT name || '/' || town || '/' FROM people"), "Ada//");
    fw::PostgresDatabase older;
    EXPECT_EQ(older.Open(database.Conninfo(), people::ServerSchema()), fw::OpenOutcome::Newer);
    EXPECT_FALSE(older.IsOpen());
    EXPECT_EQ(session.Value("SELECT version FROM brw_mark"), "2");
}

INSTANTIATE_TEST_SUITE_P(Engines, RecordForm, ::testing::Values("sqlite", "postgres"),
                         [](const ::testing::TestParamInfo<std::string>& engine) { return engine.param; });

}  // namespace
