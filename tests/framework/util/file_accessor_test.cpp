/*
 * Checks that a record's position, taken as a string from a file or from one of its keys, brings
 * the same record back later and is refused once it no longer fits. The fixture writes three
 * records to a file in a temporary directory. Tests usually move to another record between taking
 * a position and rereading it, so a match cannot come from what the buffer already held. A refusal
 * shows in the runtime's error code. The last test makes the same calls through the framework's
 * accessor, which chooses the file or a key by its active key number and answers with result codes
 * of its own.
 */
#include "framework/util/file_accessor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "runtime/errorstate.h"
#include "runtime/files.h"
#include "runtime/records.h"

namespace {

// A file of 12-byte records: an 4-byte code (the key) and an 8-byte name.
struct RecordFileTest : ::testing::Test {
    // The process id keeps test processes that run at the same time out of each other's files.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("brw_records_" + std::to_string(::getpid()));
    rt::RecordFile file;
    // Covers the 4 bytes from offset 0. It points at the file member, which is therefore declared
    // before it.
    rt::RecordKey byCode{&file, 0, 4};

    void SetUp() override {
        std::filesystem::create_directories(dir);
        file.name = (dir / "people.dat").string();
        file.recordSize = 12;
        rt::RECORD_CREATE(file);
        rt::RECORD_OPEN(file);
        ASSERT_EQ(rt::ERRORCODE(), 0);
        for (const char* record : {"A001Ada", "A002Grace", "A003Edsger"}) {
            // Shorter than the 12 bytes of a record: "A001Ada" has 7 characters and reads back
            // with 5 spaces after it.
            file.record = record;
            rt::RECORD_ADD(file);
        }
    }
    void TearDown() override {
        // A test may have closed the file itself, so it is closed here only while its handle is
        // not negative.
        if (file.handle >= 0) rt::RECORD_CLOSE(file);
        std::filesystem::remove_all(dir);
    }
};

TEST_F(RecordFileTest, APositionReadsItsRecordBackThroughTheFileAndTheKey) {
    rt::RECORD_GET(file, 2);
    const std::string byFile = rt::FILE_POSITIONf(file);
    const std::string byKey = rt::FILE_POSITIONk(byCode);
    ASSERT_FALSE(byFile.empty());
    ASSERT_FALSE(byKey.empty());
    rt::RECORD_GET(file, 3);
    rt::FILE_REGETf(file, byFile);
    EXPECT_EQ(rt::ERRORCODE(), 0);
    EXPECT_EQ(file.record, "A002Grace   ");
    rt::RECORD_GET(file, 1);
    rt::FILE_REGETk(byCode, byKey);
    EXPECT_EQ(rt::ERRORCODE(), 0);
    EXPECT_EQ(file.record, "A002Grace   ");
    // Rereading by key also makes the record current in the file again, where record 1 was before.
    EXPECT_EQ(file.number, 2u);
}

TEST_F(RecordFileTest, BadPositionsReadNothingAndLeaveTheBufferAlone) {
    rt::RECORD_GET(file, 2);
    const std::string good = rt::FILE_POSITIONf(file);
    const std::string goodKey = rt::FILE_POSITIONk(byCode);
    rt::RecordFile other;
    other.name = (dir / "other.dat").string();
    // The same record size as the main file, and a record 1 exists in both, so the foreign
    // position must be refused for belonging to another file.
    other.recordSize = 12;
    rt::RECORD_CREATE(other);
    rt::RECORD_OPEN(other);
    other.record = "B001Other";
    rt::RECORD_ADD(other);
    const std::string foreign = rt::FILE_POSITIONf(other);
    rt::RECORD_CLOSE(other);

    // Gives the buffer known contents, which each refused reread below has to leave in place.
    rt::RECORD_GET(file, 1);
    // In turn: nothing, a position cut short, one from another file, one taken from a key, one
    // with a character too many, and a run of the letter that file positions begin with.
    for (const std::string& bad :
         {std::string(), good.substr(0, 10), foreign, goodKey, good + "X", std::string(17, 'F')}) {
        SCOPED_TRACE(bad);
        rt::FILE_REGETf(file, bad);
        EXPECT_EQ(rt::ERRORCODE(), rt::ErrRecordNotFound);
        EXPECT_EQ(file.record, "A001Ada     ");
    }
    // The key in its turn refuses the file's own position, although that one is valid for the
    // file.
    for (const std::string& bad : {std::string(), good, goodKey.substr(0, 20)}) {
        SCOPED_TRACE(bad);
        rt::FILE_REGETk(byCode, bad);
        EXPECT_EQ(rt::ERRORCODE(), rt::ErrRecordNotFound);
        EXPECT_EQ(file.record, "A001Ada     ");
    }
}

TEST_F(RecordFileTest, ARecordDeletedOrRekeyedMeanwhileIsNotFound) {
    rt::RECORD_GET(file, 2);
    const std::string byFile = rt::FILE_POSITIONf(file);
    const std::string byKey = rt::FILE_POSITIONk(byCode);
    rt::RECORD_GET(file, 3);
    file.record = "A009Edsger";  // the key value changed
    rt::RECORD_PUT(file);
    // Taken while the record's code is A009. The code is then set back to A003, so the record
    // still exists but no longer has the key value this position was taken with.
    const std::string rekeyed = rt::FILE_POSITIONk(byCode);
    file.record.replace(0, 4, "A003");
    rt::RECORD_PUT(file);
    rt::FILE_REGETk(byCode, rekeyed);
    EXPECT_EQ(rt::ERRORCODE(), rt::ErrRecordNotFound);

    rt::RECORD_GET(file, 2);
    rt::RECORD_DELETE(file);
    ASSERT_EQ(rt::ERRORCODE(), 0);
    rt::FILE_REGETf(file, byFile);
    EXPECT_EQ(rt::ERRORCODE(), rt::ErrRecordNotFound);
    rt::FILE_REGETk(byCode, byKey);
    EXPECT_EQ(rt::ERRORCODE(), rt::ErrRecordNotFound);
    // Deleting record 2 does not close the gap: it still counts, and A003 remains record 3.
    EXPECT_EQ(rt::RECORD_COUNT(file), 3u) << "the other records keep their numbers";
    rt::RECORD_GET(file, 3);
    EXPECT_EQ(file.record, "A003Edsger  ");
}

TEST_F(RecordFileTest, NoPositionWithoutARecordOrAnOpenFile) {
    rt::RecordFile fresh = file;
    // A copy with no current record, made while the file is open, separates this error from the
    // one for a closed file below.
    fresh.number = 0;
    EXPECT_EQ(rt::FILE_POSITIONf(fresh), "");
    EXPECT_EQ(rt::ERRORCODE(), rt::ErrRecordNotAvailable);
    rt::RECORD_CLOSE(file);
    EXPECT_EQ(rt::FILE_POSITIONf(file), "");
    EXPECT_EQ(rt::ERRORCODE(), rt::ErrFileNotOpen);
    // The closed file is reported before the malformed position is looked at.
    rt::FILE_REGETf(file, "F");
    EXPECT_EQ(rt::ERRORCODE(), rt::ErrFileNotOpen);
}

TEST_F(RecordFileTest, ATruncatedFileLosesOnlyItsBrokenTail) {
    rt::RECORD_CLOSE(file);
    // Leaves 31 bytes: two whole slots of 13, one byte more than the record's 12, and 5 bytes of
    // the third. Only the whole slots count after opening.
    std::filesystem::resize_file(file.name, 13 * 2 + 5);
    rt::RECORD_OPEN(file);
    EXPECT_EQ(rt::RECORD_COUNT(file), 2u);
    rt::RECORD_GET(file, 3);
    EXPECT_EQ(rt::ERRORCODE(), rt::ErrRecordNotFound);
    rt::RECORD_GET(file, 2);
    EXPECT_EQ(file.record, "A002Grace   ");
}

// An accessor whose usability the test sets.
struct Accessor final : fw::FileAccessor {
    uint8_t unusable = 0;
    int checks = 0;
    uint8_t MatchesSnapshot(uint16_t&) override { return 1; }
    uint8_t SetUpNewRecord() override { return 0; }
    void EndSnapshot(uint16_t&, uint8_t) override {}
    uint16_t TakeSnapshot() override { return 0; }
    // A non-zero answer means the file cannot be used. The counter lets the test see that each
    // accessor call asks.
    uint8_t EnsureUsable(uint8_t usage) override {
        EXPECT_EQ(usage, fw::UsagePosition);
        ++checks;
        return unusable;
    }
};

TEST_F(RecordFileTest, TheAccessorGoesThroughTheFileOrItsActiveKey) {
    rt::RecordKey byName{&file, 4, 8};
    Accessor accessor;
    accessor.DATAFILE = &file;
    const rt::OwnedQueue<fw::FileKeyEntry> keys(rt::NEWqueue<fw::FileKeyEntry>());
    accessor.KEYQUEUE = keys.get();
    // The order matters, as an active key number is the place of its entry in this queue: 1 is the
    // code, 2 the name.
    for (rt::RecordKey* key : {&byCode, &byName}) {
        accessor.KEYQUEUE->buffer.KEY = key;
        accessor.KEYQUEUE->Add();
    }
    // With 0 no key is active and the file itself gives the position, which then starts with F
    // instead of K.
    for (const uint8_t active : {uint8_t{0}, uint8_t{1}, uint8_t{2}}) {
        SCOPED_TRACE(int(active));
        accessor.ACTIVEKEY = active;
        rt::RECORD_GET(file, 2);
        const std::string position = accessor.RecordPosition();
        EXPECT_EQ(position.front(), active == 0 ? 'F' : 'K');
        rt::RECORD_GET(file, 1);
        EXPECT_EQ(accessor.RereadAt(position), 0);
        EXPECT_EQ(file.number, 2u);
        if (active != 0) {
            EXPECT_EQ(accessor.KEYQUEUE->Pointer(), active) << "the active key's entry is current";
        }
    }
    accessor.ACTIVEKEY = 1;
    EXPECT_EQ(accessor.RereadAt("garbage"), 5);
    // The queue has two entries, so 9 finds none. There is no position to give, and a reread
    // answers 5 as it does for a bad position.
    accessor.ACTIVEKEY = 9;  // no such key
    EXPECT_EQ(accessor.RecordPosition(), "");
    EXPECT_EQ(accessor.RereadAt("garbage"), 5);

    accessor.unusable = 1;
    const int checks = accessor.checks;
    EXPECT_EQ(accessor.RecordPosition(), "");
    // This position comes straight from the file, so the 3 is owed to the unusable file and not to
    // a bad position.
    EXPECT_EQ(accessor.RereadAt(rt::FILE_POSITIONf(file)), 3);
    EXPECT_EQ(accessor.checks, checks + 2);
}

}  // namespace
