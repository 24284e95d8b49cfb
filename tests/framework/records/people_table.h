// A small table of people on a real SQLite file in a fresh folder, with the probe form's record
// (a name and an age) as its record buffer, and a second connection that can hold its lock.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>

#include "framework/errors/error_manager.h"
#include "framework/records/sql_record_source.h"
#include "framework/records/sqlite_database.h"
#include "tests/framework/window/probe.h"

namespace people {

inline const fw::DatabaseSchema& Schema() {
    static const fw::DatabaseSchema schema{
        0x50504C31,
        1,
        {"CREATE TABLE people (id INTEGER PRIMARY KEY AUTOINCREMENT, version INTEGER NOT NULL, name TEXT NOT NULL, "
         "age INTEGER NOT NULL)"}};
    return schema;
}

// The same table on a PostgreSQL server: its keys from an identity column.
inline const fw::DatabaseSchema& ServerSchema() {
    static const fw::DatabaseSchema schema{
        Schema().applicationId,
        1,
        {"CREATE TABLE people (id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, version bigint NOT NULL, "
         "name text NOT NULL, age integer NOT NULL)"}};
    return schema;
}

inline fw::RecordTable Table() { return {"people", {"name", "age"}}; }

// Another connection to the same file, as another copy of the program has it.
class OtherCopy {
public:
    explicit OtherCopy(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
    ~OtherCopy() { sqlite3_close(db_); }
    int Run(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
    void HoldLock() { ASSERT_EQ(Run("BEGIN IMMEDIATE"), SQLITE_OK); }
    void Release() { Run("ROLLBACK"); }

private:
    sqlite3* db_ = nullptr;
};

struct Folder {
    std::filesystem::path path;
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "brw-records-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path, ignored);
    }
    std::string File(const std::string& name = "people.sqlite3") const { return (path / name).string(); }
};

// Inserts a person through the source, whose record buffer is `fields`: the key it was given.
inline int64_t Add(fw::SqlRecordSource& source, probe::Fields& fields, const std::string& name, int32_t age) {
    source.SetUpNewRecord();
    fields.name = name;
    fields.age = age;
    EXPECT_EQ(source.InsertCurrent(), 0);
    return source.CurrentKey();
}

// One copy of the program: its database, its record buffer and the source over them.
struct Copy {
    fw::SqliteDatabase database;
    probe::Fields fields;
    std::unique_ptr<fw::SqlRecordSource> source;

    Copy(const std::string& path, fw::ErrorManager* errors) {
        EXPECT_NE(database.Open(path, Schema()), fw::OpenOutcome::Damaged) << database.Problem();
        database.SetBusyTimeout(20);  // the tests hold real locks: a short wait keeps them quick
        source = std::make_unique<fw::SqlRecordSource>(database, Table(), fields.Ref(), errors);
    }
    int64_t Add(const std::string& name, int32_t age) { return people::Add(*source, fields, name, age); }
};

}  // namespace people
