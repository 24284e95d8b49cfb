/*
 * Checks the table of error entries: loading it from a packed block of bytes, looking ids up,
 * deleting and redefining them, and giving them categories. Pack writes blocks in the format
 * LoadEntries reads, and LoadAlone loads one into an otherwise empty table, so that short,
 * malformed and random blocks can be tried apart from the builtin messages. The fixture tests
 * start from a manager that already holds the builtin entries. Entries refer to their texts
 * without owning them, so each test keeps its blocks and strings alive for as long as the entries
 * are read.
 */
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "error_fixture.h"
#include "framework/errors/builtin_messages.h"

namespace {

struct Packed {
    uint16_t id;
    uint8_t level;
    std::string title, text;
};

// Writes a two-byte count, then for each entry a two-byte id, a level byte, a title length byte,
// the title, a text length byte and the text. The count is passed separately so that a test can
// make it disagree with the entries.
std::vector<uint8_t> Pack(const std::vector<Packed>& entries, std::size_t count) {
    std::vector<uint8_t> block{static_cast<uint8_t>(count & 0xFF), static_cast<uint8_t>(count >> 8)};
    for (const Packed& e : entries) {
        // Two-byte numbers go low byte first: 900, which is 0x0384, becomes 0x84, 0x03. Lengths
        // have one byte, so a title or text may have at most 255 characters here.
        block.insert(block.end(), {static_cast<uint8_t>(e.id & 0xFF), static_cast<uint8_t>(e.id >> 8), e.level,
                                   static_cast<uint8_t>(e.title.size())});
        block.insert(block.end(), e.title.begin(), e.title.end());
        block.push_back(static_cast<uint8_t>(e.text.size()));
        block.insert(block.end(), e.text.begin(), e.text.end());
    }
    return block;
}

// Loads a block into a table of its own and returns the entries, checking every text lies
// inside the block.
std::vector<fw::ErrorEntry> LoadAlone(const std::vector<uint8_t>& block, std::size_t size) {
    // The returned entries point into the block, so the caller must keep it alive and unchanged
    // while it uses them.
    fw::ErrorManager manager;
    // The table is created by hand, without the set-up calls, so nothing but the block's entries
    // is in it.
    manager.ERRORS = rt::NEWqueue<fw::ErrorEntry>();
    manager.LoadEntries(static_cast<int32_t>(size), block.data());
    std::vector<fw::ErrorEntry> loaded;
    const char* begin = reinterpret_cast<const char*>(block.data());
    // Queue records count from 1.
    for (std::size_t i = 1; i <= manager.ERRORS->Records(); ++i) {
        manager.ERRORS->Get(i);
        // The buffer is overwritten by the next Get, which is why the entry is copied into the
        // result within the same turn.
        const fw::ErrorEntry& e = manager.ERRORS->buffer;
        for (std::string_view text : {e.MESSAGE, e.TITLE}) {
            EXPECT_GE(text.data(), begin);
            // An end equal to the block's end is allowed: the last text may finish there, and an
            // empty one may start there.
            EXPECT_LE(text.data() + text.size(), begin + size);
        }
        loaded.push_back(e);
    }
    return loaded;
}

TEST_F(ErrorManagerTest, BuiltinBlockLoadsItsFiftyTwoEntriesVerbatim) {
    ASSERT_EQ(manager.ERRORS->Records(), 52u);
    struct Case {
        uint16_t id;
        uint8_t level;
        const char* title;
        const char* text;
    } cases[] = {
        {1, 5, "Record Retrieval Error",
         "Error: (%ErrorText) attempting to access a record from the %File file.  Returning to previous window."},
        {10, 1, "Changes will be lost!", "Are you sure you want to cancel?"},
        {26, 3, "File Access Error", "File %File could not be opened.  Error: %ErrorText."},
        {42, 2, "File Usage Error", "Attempt to use file (%File) before it was opened"},
        {45, 5, "SMTP Error", "The following SMTP Error occurred: %Message "},
        {47, 5, "Winsock Error", "%Message "},
        {52, 5, "Report Writer Error", "Poorly Formed Comment String \"%Message\" at Position %Field."},
        {53, 5, "Report Writer Error", "Unknown Property %Message."},
    };
    for (const Case& c : cases) {
        fw::ErrorEntry e;
        // FetchEntry answers 0 when it found the id and 5 when it did not.
        ASSERT_EQ(manager.FetchEntry(c.id, e), 0) << c.id;
        EXPECT_EQ(e.ID, c.id);
        EXPECT_EQ(e.FATALITY, static_cast<fw::Severity>(c.level)) << c.id;
        EXPECT_EQ(e.TITLE, c.title) << c.id;
        EXPECT_EQ(e.MESSAGE, c.text) << c.id;
        // The packed format has no field for a category, so loaded entries have none of their own.
        EXPECT_EQ(e.CATEGORY, "");
    }
    fw::ErrorEntry none;
    EXPECT_EQ(manager.FetchEntry(32, none), 5);  // 32 is not among them
}

TEST(LoadEntries, StopsAtTheLastWholeEntryOfAShortOrMalformedBlock) {
    const std::vector<Packed> three = {{7, 5, "One", "first text"}, {8, 1, "Two", "second"}, {9, 3, "", ""}};
    const std::vector<uint8_t> whole = Pack(three, 3);
    // Two count bytes, the five fixed bytes of an entry, "One" and "first text" make 20. The
    // second entry takes 14 bytes and the empty third one 5, so the whole block has 39.
    const std::size_t second = 2 + 5 + 3 + 10;  // offset of the second entry
    // An entry counts only if its last byte is inside the block. Cut after the second title, 27
    // bytes remain and the text length is missing, so one entry loads; without its final byte the
    // block lacks the third entry's text length, so two load.
    struct Case {
        const char* what;
        std::vector<uint8_t> block;
        std::size_t loaded;
    } cases[] = {
        {"whole", whole, 3},
        {"count larger than the block", Pack(three, 200), 3},
        {"count smaller than the block", Pack(three, 2), 2},
        {"size 0", {}, 0},
        {"size 1", {5}, 0},
        {"count alone", {3, 0}, 0},
        {"cut inside the second header", {whole.begin(), whole.begin() + second + 3}, 1},
        {"cut after the second title", {whole.begin(), whole.begin() + second + 4 + 3}, 1},
        {"cut inside the second text", {whole.begin(), whole.begin() + second + 5 + 3 + 5}, 1},
        {"cut before the last empty entry ends", {whole.begin(), whole.end() - 1}, 2},
        {"a title length past the end", {1, 0, 1, 0, 5, 200, 'x'}, 0},
        {"a text length past the end", {1, 0, 1, 0, 5, 1, 'T', 100, 'x'}, 0},
    };
    for (const Case& c : cases) {
        // An exact-size copy, so that any read past the end is caught by the sanitizer build.
        std::vector<uint8_t> exact(c.block);
        std::vector<fw::ErrorEntry> loaded = LoadAlone(exact, exact.size());
        ASSERT_EQ(loaded.size(), c.loaded) << c.what;
        // Only blocks of at least the full 39 bytes are compared field by field. The cut ones are
        // checked by their number of entries, and one of them by its text below.
        for (std::size_t i = 0; i < loaded.size() && c.block.size() >= whole.size(); ++i) {
            EXPECT_EQ(loaded[i].ID, three[i].id) << c.what;
            EXPECT_EQ(loaded[i].TITLE, three[i].title) << c.what;
            EXPECT_EQ(loaded[i].MESSAGE, three[i].text) << c.what;
            EXPECT_EQ(loaded[i].FATALITY, static_cast<fw::Severity>(three[i].level)) << c.what;
        }
    }
    // What is whole in a cut block is loaded correctly.
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + second + 5);
    // These 25 bytes end after the first letter of the second title, so only the first entry is
    // whole.
    std::vector<fw::ErrorEntry> first = LoadAlone(cut, cut.size());
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].MESSAGE, "first text");
    // A negative size reads nothing.
    EXPECT_TRUE(LoadAlone(whole, 0).empty());
    // LoadAlone takes an unsigned size, so the negative one is passed to a manager prepared the
    // same way.
    fw::ErrorManager manager;
    manager.ERRORS = rt::NEWqueue<fw::ErrorEntry>();
    manager.LoadEntries(-1, whole.data());
    EXPECT_EQ(manager.ERRORS->Records(), 0u);
}

TEST(LoadEntries, RandomBytesNeverReadOutsideTheBlock) {
    // The fixed seed makes a failing round repeat exactly.
    std::mt19937 random(20240611);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> block(random() % 300);
        for (uint8_t& byte : block) byte = static_cast<uint8_t>(random());
        std::vector<fw::ErrorEntry> loaded = LoadAlone(block, block.size());
        // Even an entry with empty title and text takes five bytes, so a block of 299 can give at
        // most 59.
        EXPECT_LE(loaded.size(), block.size() / 5);
    }
}

TEST_F(ErrorManagerTest, TheNewestEntryOfAnIdWinsUntilItIsDeleted) {
    // Static, so that the texts outlive the entries that refer to them.
    static const std::string first = "first", second = "second";
    manager.DefineEntry(900, first, "T1", fw::Severity::SeverityInform, "");
    manager.DefineEntry(900, second, "T2", fw::Severity::SeverityAsk, "CAT");
    fw::ErrorEntry e;
    ASSERT_EQ(manager.FetchEntry(900, e), 0);
    EXPECT_EQ(e.MESSAGE, "second");
    EXPECT_EQ(e.CATEGORY, "CAT");
    manager.DeleteEntry(900);
    ASSERT_EQ(manager.FetchEntry(900, e), 0);
    EXPECT_EQ(e.MESSAGE, "first");
    manager.DeleteEntry(900);
    EXPECT_EQ(manager.FetchEntry(900, e), 5);
    EXPECT_EQ(e.MESSAGE, "first");  // left as it was
    const std::size_t records = manager.ERRORS->Records();
    // Deleting an id that has no entry left must not remove some other record.
    manager.DeleteEntry(900);
    EXPECT_EQ(manager.ERRORS->Records(), records);
}

// Lookups go through an index of the table; whatever the order of definitions, deletions and
// tables swapped in, every id finds what a walk back from the newest entry finds.
TEST_F(ErrorManagerTest, EveryLookupFindsTheNewestEntryThroughAnyChangeOfTheTable) {
    // A deque does not move its strings when it grows at the end. In a vector, short strings would
    // move with their characters and leave the entries' views dangling.
    std::deque<std::string> texts;  // the entries refer to their texts: they stay here
    // The expected table as plain id and text pairs, oldest first, in the same order as the
    // records.
    std::vector<std::pair<int32_t, std::string>> model;
    auto modelFromTable = [&] {
        model.clear();
        for (std::size_t i = 1; i <= manager.ERRORS->Records(); ++i)
            model.emplace_back(manager.ERRORS->At(i)->ID, std::string(manager.ERRORS->At(i)->MESSAGE));
    };
    // The slow but obvious lookup, a walk back from the end, against which each indexed answer is
    // compared.
    auto newest = [&](int32_t id) {
        for (auto it = model.rbegin(); it != model.rend(); ++it)
            if (it->first == id) return std::optional<std::string>(it->second);
        return std::optional<std::string>();
    };
    modelFromTable();
    std::mt19937 random(20261225);
    for (int step = 0; step < 4000; ++step) {
        // About a third of the ids come from 1 to 60, where most builtin entries lie; the rest
        // fall on just eight ids from 900 to 907, so that duplicates and repeated deletions are
        // frequent.
        const uint16_t id = static_cast<uint16_t>(random() % 3 == 0 ? 1 + random() % 60 : 900 + random() % 8);
        // Out of ten draws, four define, two delete, one assigns a category, one may swap the
        // table and two change nothing.
        switch (random() % 10) {
            case 0:
            case 1:
            case 2:
            case 3: {
                texts.push_back("text " + std::to_string(step));
                manager.DefineEntry(id, texts.back(), "T", fw::Severity::SeverityInform, "");
                model.emplace_back(id, texts.back());
                break;
            }
            case 4:
            case 5: {
                manager.DeleteEntry(id);
                for (auto it = model.rbegin(); it != model.rend(); ++it) {
                    if (it->first == id) {
                        // A reverse iterator's base lies one element past the one it refers to, so
                        // the step forward is needed to erase the match itself. In a model of
                        // three whose last matches, it.base() is the end and next(it).base() the
                        // third.
                        model.erase(std::next(it).base());
                        break;
                    }
                }
                break;
            }
            // The model is left alone: a category changes neither which entry is newest nor its
            // text.
            case 6: manager.AssignCategory(id, "C" + std::to_string(step)); break;
            case 7:
                if (step % 7 == 0) {  // another table, often at the same address, filled to the same size
                    const std::size_t size = manager.ERRORS->Records();
                    // Disposed before the new one is made, so the allocator can give the same
                    // address again. An index that knew its table by address and size alone would
                    // then go on giving old answers.
                    rt::DISPOSEqueue(manager.ERRORS);
                    manager.ERRORS = rt::NEWqueue<fw::ErrorEntry>();
                    const std::span<const uint8_t> builtin = fw::BuiltinMessageBlock();
                    if (step % 2) manager.LoadEntries(static_cast<int32_t>(builtin.size()), builtin.data());
                    static const std::string filler = "filler";
                    // Filler ids start at 950, above all the probed ones, so they change the size
                    // without hiding an entry under test.
                    for (uint16_t other = 950; manager.ERRORS->Records() < size; ++other)
                        manager.DefineEntry(other, filler, "T", fw::Severity::SeverityNone, "");
                    modelFromTable();
                }
                break;
            default: break;
        }
        // Besides the id just drawn, one id from each range is probed in turn, so damage to
        // entries that the step did not touch shows up too.
        for (uint16_t probe : {id, static_cast<uint16_t>(900 + step % 8), static_cast<uint16_t>(1 + step % 60)}) {
            fw::ErrorEntry e;
            const std::optional<std::string> expected = newest(probe);
            // Asserted and not merely expected: after a first mismatch the model and the table may
            // differ for good.
            ASSERT_EQ(manager.FetchEntry(probe, e), expected ? 0 : 5) << "step " << step << ", id " << probe;
            if (expected) {
                ASSERT_EQ(e.MESSAGE, *expected) << "step " << step << ", id " << probe;
            }
        }
    }
}

TEST_F(ErrorManagerTest, CategoriesFallBackToTheDefault) {
    EXPECT_EQ(manager.CategoryOf(3), "QOX");
    EXPECT_EQ(manager.CategoryOf(fw::DefaultCategoryId), "QOX");
    // This id stands for the default itself, so every entry without a category of its own follows
    // the change, while 3 stops following once it is given "REC".
    manager.AssignCategory(fw::DefaultCategoryId, "APP");
    EXPECT_EQ(manager.CategoryOf(3), "APP");
    EXPECT_EQ(manager.CategoryOf(fw::DefaultCategoryId), "APP");
    manager.AssignCategory(3, "REC");
    EXPECT_EQ(manager.CategoryOf(3), "REC");
    EXPECT_EQ(manager.CategoryOf(10), "APP");
    const std::size_t records = manager.ERRORS->Records();
    // No entry has this id: the call must add none, and the id goes on answering with the default.
    manager.AssignCategory(777, "NONE");
    EXPECT_EQ(manager.ERRORS->Records(), records);
    EXPECT_EQ(manager.CategoryOf(777), "APP");
}

TEST_F(ErrorManagerTest, RepeatedSetUpBindsAgainButLoadsOnlyThroughSetupWithLog) {
    fw::ErrorContext other;
    manager.SetHistoryThreshold(7);
    manager.Setup(&other);
    EXPECT_EQ(manager.STATUS, &other);
    // Neither binding nor the defaults load the block a second time or reset the threshold.
    manager.SetupDefaults();
    EXPECT_EQ(manager.ERRORS->Records(), 52u);
    EXPECT_EQ(manager.HistoryThreshold(), 7);
    // The builtin block is added once more without a check for duplicates, so 52 becomes 104.
    manager.SetupWithLog(manager.STDERRORLOG);
    EXPECT_EQ(manager.ERRORS->Records(), 104u);
    manager.Teardown();
    EXPECT_EQ(manager.ERRORS, nullptr);
    EXPECT_EQ(manager.STDERRORLOG, nullptr);
    EXPECT_EQ(manager.ERRORLOG, nullptr);  // it was the standard log, now gone
    // The default category must still be answered when the table is already gone.
    EXPECT_EQ(manager.DefaultCategory(), "QOX");
}

}  // namespace
