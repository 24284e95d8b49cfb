// The controller's record actions on a real SQLite record source: the retry questions against a
// lock another connection really holds.
#include <gtest/gtest.h>

#include <functional>

#include "hooked_screen.h"
#include "people_table.h"
#include "runtime/messagebox.h"

namespace {

using people::OtherCopy;

// Each test starts with one stored person, Ada aged 36, and no lock held. The form's own fields
// are the source's record buffer, so a test edits the record by setting form.fields.
struct LockedForm : ::testing::Test {
    HookedScreen screen;
    fw::ErrorContext context;
    fw::ErrorManager errors;
    people::Folder folder;
    probe::Log log;
    probe::Controller form{log};
    fw::SqliteDatabase database;
    // Declared after form and database, so it is destroyed before the buffer and the connection it
    // was built on.
    std::unique_ptr<fw::SqlRecordSource> source;
    int64_t key = 0;

    void SetUp() override {
        errors.Setup(&context);
        ASSERT_EQ(database.Open(folder.File(), people::Schema()), fw::OpenOutcome::Created);
        database.SetBusyTimeout(20);
        source = std::make_unique<fw::SqlRecordSource>(database, people::Table(), form.fields.Ref(), &errors);
        source->SetUpNewRecord();
        form.fields.name = "Ada";
        form.fields.age = 36;
        ASSERT_EQ(source->InsertCurrent(), 0);
        key = source->CurrentKey();
    }
    // Puts the form on Ada without fetching her: the buffer still holds the row that SetUp
    // inserted.
    void Open(fw::Request request) {
        form.REQUEST = request;
        ASSERT_EQ(form.Setup(), fw::HandlerResult::ResultGoOn);
        form.PRIMARY = source.get();
        form.ERRORS = &errors;
        form.FIRSTFIELD = probe::AgeEntry;
        form.OKCONTROL = probe::OkButton;
        form.DELETEACTION = static_cast<fw::DeleteAction>(3);  // deleted when completed, not before the form opens
        ASSERT_EQ(form.PrepareUpdate(), fw::HandlerResult::ResultGoOn);
    }
    void TearDown() override { form.Teardown(); }
    // Reads through a connection and buffer of its own, so it tells what the file holds, not what
    // form.fields shows. A missing row gives false too.
    bool Stored(int32_t age) {
        people::Copy reader(folder.File(), nullptr);
        return reader.source->Fetch(key) && reader.fields.age == age;
    }
};

TEST_F(LockedForm, AChangeAsksAgainWhileLockedAndYesWritesItOnceTheLockIsGone) {
    Open(fw::Request::RequestChange);
    OtherCopy other(folder.File());
    // This takes the write lock but changes no row, so letting go later by rollback leaves the
    // data as it was.
    other.HoldLock();
    form.fields.age = 37;
    int asked = 0;
    screen.onBox = [&](const std::string& caption) {
        EXPECT_EQ(caption, "Record Update Error");
        // The hook runs before the box returns its answer. Box 1 makes asked 1 and its Yes fails
        // on the lock; box 2 makes it 2, the lock goes, and the third write succeeds.
        if (++asked == 2) other.Release();  // the first Yes meets the lock still held
    };
    screen.Answer(rt::ButtonCode::ButtonYes).Answer(rt::ButtonCode::ButtonYes);
    EXPECT_EQ(form.OnCompleted(), fw::HandlerResult::ResultGoOn);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(form.RESPONSE, fw::Response::ResponseCompleted);
    EXPECT_TRUE(Stored(37));
}

TEST_F(LockedForm, CancellingTheRetryKeepsTheFormOpenAndWritesNothing) {
    Open(fw::Request::RequestChange);
    OtherCopy other(folder.File());
    other.HoldLock();
    form.fields.age = 37;
    screen.Answer(rt::ButtonCode::ButtonCancel);
    EXPECT_EQ(form.OnCompleted(), fw::HandlerResult::ResultConsumed);
    EXPECT_EQ(form.RESPONSE, fw::Response::ResponseCancelled);
    // The next completion needs the lock gone. It also relies on 37 still being in the buffer, as
    // the test doesn't set the age again.
    other.Release();
    EXPECT_TRUE(Stored(36));
    // Completed again, the change goes through.
    EXPECT_EQ(form.OnCompleted(), fw::HandlerResult::ResultGoOn);
    EXPECT_TRUE(Stored(37));
}

TEST_F(LockedForm, ADeleteAsksAgainWhileLockedAndYesDeletesOnceTheLockIsGone) {
    Open(fw::Request::RequestDelete);
    OtherCopy other(folder.File());
    other.HoldLock();
    std::vector<std::string> captions;
    screen.onBox = [&](const std::string& caption) {
        captions.push_back(caption);
        // Let go at the first question, so the first retry already deletes the row.
        if (caption == "Record Delete Error") other.Release();
    };
    screen.Answer(rt::ButtonCode::ButtonYes).Answer(rt::ButtonCode::ButtonYes);
    EXPECT_EQ(form.OnCompleted(), fw::HandlerResult::ResultGoOn);
    // A confirmation or a second retry question would add a caption here and fail the test.
    EXPECT_EQ(captions, (std::vector<std::string>{"Record Delete Error"}));
    EXPECT_EQ(form.RESPONSE, fw::Response::ResponseCompleted);
    people::Copy reader(folder.File(), nullptr);
    EXPECT_FALSE(reader.source->Fetch(key));
}

}  // namespace
