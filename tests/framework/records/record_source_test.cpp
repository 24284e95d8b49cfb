#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "hooked_screen.h"
#include "people_table.h"
#include "runtime/errorstate.h"
#include "runtime/records.h"

namespace {

using people::Copy;
using people::Folder;
using people::OtherCopy;

// Reads in binary so that the comparison is byte for byte. A file that cannot be opened gives an
// empty string.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Connections made inside a test body are destroyed before the fixture, and so before folder
// removes their files.
struct Records : ::testing::Test {
    HookedScreen screen;
    fw::ErrorContext context;
    fw::ErrorManager errors;
    Folder folder;
    void SetUp() override { errors.Setup(&context); }
};

TEST_F(Records, ANewFileGetsTheSchemaAndAnyOtherFileIsRefusedAndLeftAsItWas) {
    const std::string path = folder.File();
    {
        fw::SqliteDatabase database;
        ASSERT_EQ(database.Open(path, people::Schema()), fw::OpenOutcome::Created) << database.Problem();
        fw::Statement mode(database.Handle(), "PRAGMA journal_mode");
        ASSERT_EQ(mode.Step(), SQLITE_ROW);
        EXPECT_EQ(mode.Text(0), "wal");
    }
    fw::SqliteDatabase again;
    EXPECT_EQ(again.Open(path, people::Schema()), fw::OpenOutcome::Opened) << again.Problem();
    again.Close();

    // A first start cut short after the journal mode was set and before the tables were made
    // leaves a database with nothing in it: it is set up, not refused.
    const std::string cut = folder.File("cut-short.sqlite3");
    // The temporary connection closes at the end of this statement, so the file is at rest before
    // its size is read.
    OtherCopy(cut).Run("PRAGMA journal_mode=WAL");
    // Shows that the file already has content, so the open below meets something other than a
    // brand new or empty file.
    ASSERT_GT(std::filesystem::file_size(cut), 0u);
    fw::SqliteDatabase resumed;
    EXPECT_EQ(resumed.Open(cut, people::Schema()), fw::OpenOutcome::Created) << resumed.Problem();

    // A file of another program, a newer schema, a damaged header and plain text.
    struct Case {
        const char* name;
        // Leaves a finished file at the given path with its connections gone, because the bytes
        // are compared before and after the open under test.
        std::function<void(const std::string&)> make;
        fw::OpenOutcome outcome;
    } cases[] = {
        {"another program's database",
         [](const std::string& p) {
             OtherCopy(p).Run("CREATE TABLE songs (title TEXT); INSERT INTO songs VALUES ('a')");
         },
         fw::OpenOutcome::Foreign},
        {"a newer schema",
         [](const std::string& p) {
             fw::SqliteDatabase db;
             db.Open(p, people::Schema());
             // Version 2 lies above the 1 that people::Schema() gives, so the file counts as
             // newer.
             fw::Execute(db.Handle(), "PRAGMA user_version=2");
         },
         fw::OpenOutcome::Newer},
        {"a damaged header",
         [](const std::string& p) {
             {
                 // The block ends the connection before the header is overwritten, so nothing
                 // SQLite writes on closing can land on top of the damage.
                 fw::SqliteDatabase db;
                 db.Open(p, people::Schema());
             }
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             // Two letters of the SQLite header text are swapped. Opening for both input and
             // output keeps the rest of the file, so only these 15 bytes are replaced.
             f.write("SQLite fromat 3", 15);
         },
         fw::OpenOutcome::Damaged},
        {"a text file", [](const std::string& p) { std::ofstream(p) << "name,age\nAda,36\n"; },
         fw::OpenOutcome::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = folder.File(std::string(c.name) + ".sqlite3");
        c.make(file);
        const std::string before = Bytes(file);
        fw::SqliteDatabase database;
        EXPECT_EQ(database.Open(file, people::Schema()), c.outcome);
        EXPECT_FALSE(database.IsOpen());
        EXPECT_NE(database.Problem().find("left as it is"), std::string::npos) << database.Problem();
        EXPECT_EQ(Bytes(file), before);
    }
}

// Root meets no permissions: the child that opens the file becomes nobody first.
TEST_F(Records, AReadOnlyFolderGivesAClearMessageAndChangesNothing) {
    {
        // The file has to be made while the folder is still writable, and its connection is gone
        // before the permissions change.
        fw::SqliteDatabase made;
        ASSERT_EQ(made.Open(folder.File("kept.sqlite3"), people::Schema()), fw::OpenOutcome::Created);
    }
    ::chmod(folder.path.c_str(), 0555);
    ::chmod(folder.File("kept.sqlite3").c_str(), 0444);
    // The first name needs a file created in a closed folder; the second exists but cannot be
    // written. Both must come out as Unwritable.
    for (const char* name : {"new.sqlite3", "kept.sqlite3"}) {
        SCOPED_TRACE(name);
        const std::string path = folder.File(name);
        // Giving up root cannot be undone, so a child does it and the parent keeps its rights for
        // the cleanup. A failed EXPECT in the child would not reach the parent, so the exit code
        // carries the result: 0 good, 1 wrong outcome, 10 rights not dropped.
        const pid_t child = ::fork();
        if (child == 0) {
            // The group goes first, since a process that has already given up root may no longer
            // change it.
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
            fw::SqliteDatabase database;
            const bool clear = database.Open(path, people::Schema()) == fw::OpenOutcome::Unwritable &&
                               !database.Problem().empty();
            ::_exit(clear ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // The exit code means something only if the child ended by itself and not by a signal.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(folder.File("new.sqlite3")));
}

TEST_F(Records, RowsGoInAndOutWithBoundValuesAndComeBackByTheirPosition) {
    Copy copy(folder.File(), &errors);
    fw::SqlRecordSource& source = *copy.source;
    // The quote, bracket and semicolon would end the statement if the text were pasted into the
    // SQL; bound as a value, it comes back unchanged.
    const std::string odd = "Robert'); DROP TABLE people;-- \"ü\"";
    const int64_t first = copy.Add(odd, 36);
    const int64_t second = copy.Add("Grace", 85);
    ASSERT_NE(first, 0);
    ASSERT_NE(second, first);

    // Taken while the buffer holds Grace. The fetch of the first row then moves the buffer away,
    // so the reread has to bring Grace back by position alone.
    const std::string position = source.RecordPosition();
    ASSERT_FALSE(position.empty());
    ASSERT_TRUE(source.Fetch(first));
    EXPECT_EQ(copy.fields.name, odd);
    EXPECT_EQ(copy.fields.age, 36);
    EXPECT_EQ(source.RereadAt(position), 0);
    EXPECT_EQ(copy.fields.name, "Grace");
    EXPECT_EQ(source.CurrentKey(), second);

    // A change is seen by the snapshot and written; a delete makes the position name nothing.
    uint16_t saved = source.TakeSnapshot();
    EXPECT_EQ(source.MatchesSnapshot(saved), 1);
    copy.fields.age = 86;
    EXPECT_EQ(source.MatchesSnapshot(saved), 0);
    EXPECT_EQ(source.UpdateCurrent(0), 0);
    source.EndSnapshot(saved, 1);
    // EndSnapshot clears the caller's handle as well.
    EXPECT_EQ(saved, 0);
    ASSERT_TRUE(source.Fetch(second));
    EXPECT_EQ(copy.fields.age, 86);
    EXPECT_EQ(source.DeleteCurrent(0), 0);
    EXPECT_FALSE(source.Fetch(second));
    EXPECT_EQ(source.RereadAt(position), 5);
    // No text at all, no key, a key that is not a number, another table, and a number too large
    // for 64 bits all answer like a deleted row.
    for (const std::string bad : {"", "people#", "people#x1", "songs#1", "people#99999999999999999999"})
        EXPECT_EQ(source.RereadAt(bad), 5) << bad;
    EXPECT_EQ(source.RecordPosition(), "");  // nothing stored in the buffer now
    ASSERT_TRUE(source.Fetch(first));
    EXPECT_EQ(copy.fields.name, odd);
    EXPECT_TRUE(screen.Boxes().empty());
}

// Ada, 36, added by mine and changed to 37 by theirs; her key.
int64_t AddedAndChangedByTheOther(Copy& mine, Copy& theirs) {
    const int64_t key = mine.Add("Ada", 36);
    EXPECT_TRUE(theirs.source->Fetch(key));
    theirs.fields.age = 37;
    EXPECT_EQ(theirs.source->UpdateCurrent(0), 0);
    return key;
}

TEST_F(Records, AChangeTheOtherCopyMadeIsNeverWrittenOver) {
    Copy mine(folder.File(), &errors), theirs(folder.File(), &errors);
    const int64_t key = AddedAndChangedByTheOther(mine, theirs);

    mine.fields.name = "Ada L.";
    EXPECT_EQ(mine.source->UpdateCurrent(1), fw::RecordFailed);
    EXPECT_EQ(screen.Captions(), std::vector<std::string>{"Record Was Not Updated"});
    EXPECT_NE(screen.Boxes().back().text.find("Ditto"), std::string::npos);  // with recall: message 8
    // The buffer shows the row as it now stands, and nothing was written over it.
    EXPECT_EQ(mine.fields.name, "Ada");
    EXPECT_EQ(mine.fields.age, 37);
    mine.fields.name = "Ada L.";
    EXPECT_EQ(mine.source->UpdateCurrent(1), 0);  // now on the row's own version
    ASSERT_TRUE(theirs.source->Fetch(key));
    EXPECT_EQ(theirs.fields.name, "Ada L.");
    EXPECT_EQ(theirs.fields.age, 37);

    // A row the other copy deleted: told so, and no row comes back.
    ASSERT_EQ(theirs.source->DeleteCurrent(0), 0);
    mine.fields.age = 40;
    EXPECT_EQ(mine.source->UpdateCurrent(0), fw::RecordFailed);
    EXPECT_EQ(screen.Captions().back(), "Record Retrieval Error");
    EXPECT_FALSE(theirs.source->Fetch(key));
}

// A delete goes through only on the version the user saw: a row changed since is shown as it now
// stands and confirmed again; a row already gone is told so and counts as deleted.
TEST_F(Records, ADeleteOnAVersionTheUserNoLongerSeesDeletesNothing) {
    Copy mine(folder.File(), &errors), theirs(folder.File(), &errors);
    const int64_t key = AddedAndChangedByTheOther(mine, theirs);
    ASSERT_TRUE(mine.source->Fetch(key));  // read afresh, but the user saw version 1
    mine.source->Saw(1);
    screen.Answer(rt::ButtonYes);
    EXPECT_EQ(mine.source->DeleteCurrent(1), fw::DeleteRowChanged);
    EXPECT_EQ(mine.fields.age, 37);
    EXPECT_TRUE(theirs.source->Fetch(key));
    screen.Answer(rt::ButtonYes);
    EXPECT_EQ(mine.source->DeleteCurrent(1), 0);  // seen now: asked again, and deleted
    EXPECT_EQ(screen.Captions(),
              (std::vector<std::string>{"Confirm Delete", "Record Was Not Updated", "Confirm Delete"}));

    const int64_t other = mine.Add("Grace", 45);
    ASSERT_TRUE(theirs.source->Fetch(other));
    ASSERT_EQ(theirs.source->DeleteCurrent(0), 0);
    EXPECT_EQ(mine.source->DeleteCurrent(0), 0);
    EXPECT_EQ(screen.Captions().back(), "Record Retrieval Error");
    EXPECT_GT(mine.Add("Edsger", 70), other);  // no key given again
}

TEST_F(Records, AHeldLockMakesEveryWriteRetryableAndItSucceedsOnceTheLockIsGone) {
    Copy copy(folder.File(), &errors);
    const int64_t key = copy.Add("Ada", 36);
    OtherCopy other(folder.File());
    other.HoldLock();
    copy.fields.age = 37;
    EXPECT_EQ(copy.source->UpdateCurrent(0), fw::RecordRetryable);
    EXPECT_EQ(copy.source->DeleteCurrent(0), fw::DeleteBusy);
    // The insert asks itself: No gives up, Yes once the other copy let go goes through.
    screen.Answer(rt::ButtonNo);
    copy.source->SetUpNewRecord();
    copy.fields.name = "Grace";
    // Grace stays in the buffer after the refusal, so the second insert needs no new setup. The
    // releasing hook is set only after this call, which keeps the lock held here.
    EXPECT_EQ(copy.source->InsertCurrent(), fw::RecordRetryable);
    screen.Answer(rt::ButtonYes);
    screen.onBox = [&other](const std::string&) { other.Release(); };
    EXPECT_EQ(copy.source->InsertCurrent(), 0);
    // Both captions come from the two inserts: the update and the delete returned their retry
    // codes without asking.
    EXPECT_EQ(screen.Captions(), (std::vector<std::string>{"Record Update Error", "Record Update Error"}));

    // The buffer holds Grace after the insert; without this fetch the update and delete would act
    // on her row.
    ASSERT_TRUE(copy.source->Fetch(key));
    copy.fields.age = 37;
    EXPECT_EQ(copy.source->UpdateCurrent(0), 0);
    EXPECT_EQ(copy.source->DeleteCurrent(0), 0);
}

TEST_F(Records, ADeleteIsConfirmedOnceAndADeclinedOneKeepsTheRow) {
    Copy copy(folder.File(), &errors);
    const int64_t key = copy.Add("Ada", 36);
    screen.Answer(rt::ButtonNo);
    EXPECT_EQ(copy.source->DeleteCurrent(1), fw::DeleteDeclined);
    EXPECT_TRUE(copy.source->Fetch(key));
    OtherCopy other(folder.File());
    other.HoldLock();
    screen.Answer(rt::ButtonYes);
    EXPECT_EQ(copy.source->DeleteCurrent(1), fw::DeleteBusy);
    other.Release();
    EXPECT_EQ(copy.source->DeleteCurrent(1), 0);  // the retry of a confirmed delete asks no more
    // Three calls follow one another with two questions: the declined delete is asked about
    // afresh, while the Yes given before the busy result still counts for the third call.
    EXPECT_EQ(screen.Captions(), (std::vector<std::string>{"Confirm Delete", "Confirm Delete"}));
    EXPECT_FALSE(copy.source->Fetch(key));
}

}  // namespace
