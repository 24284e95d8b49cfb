// The settings store over its three storage kinds: absent and empty entries, registry addressing,
// length limits, fields, lists, the sectors list, and its lock.
#include "framework/settings/settings_store.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "runtime/settings.h"
#include "tests/runtime/ini_test_support.h"

namespace {

using namespace fw;
using brwtest::ReadText;
using brwtest::RunPython;
using brwtest::WriteText;

class StoreTest : public brwtest::TempConfigTest, public ::testing::WithParamInterface<int32_t> {
protected:
    // INI: the program's own file; registry: the emulation under a key path.
    void SetUpStore(SettingsStore& s) { s.Setup(GetParam() == NvTypeRegistry ? "Software\\Brw" : "", GetParam(), 0); }
    void SetUp() override {
        TempConfigTest::SetUp();
        SetUpStore(store);
    }
    bool Stores() const { return GetParam() != NvTypeNone; }
    SettingsStore store;
};

// The store on the program's own INI file, for what other programs see in that file.
class StoreFileTest : public brwtest::TempConfigTest {
protected:
    void SetUp() override {
        TempConfigTest::SetUp();
        std::filesystem::create_directories(ConfigDir());
    }
};

std::string KindName(const ::testing::TestParamInfo<int32_t>& info) {
    switch (info.param) {
        case NvTypeIni: return "Ini";
        case NvTypeRegistry: return "Registry";
        default: return "None";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, StoreTest, ::testing::Values(NvTypeIni, NvTypeRegistry, NvTypeNone), KindName);

// The kinds that keep what is written.
class KeepingStoreTest : public StoreTest {};
INSTANTIATE_TEST_SUITE_P(Kinds, KeepingStoreTest, ::testing::Values(NvTypeIni, NvTypeRegistry), KindName);

TEST_P(StoreTest, AbsentEntriesReadAsTheirDefaults) {
    const std::string unknown = Stores() ? UnknownText : "";
    EXPECT_EQ(store.ReadValue("Main", "XPos"), "");
    EXPECT_EQ(store.ReadOrUnknown("Main", "XPos"), unknown);
    for (uint8_t n : {0, 1, 2, 7}) EXPECT_EQ(store.ReadField("Main", "XPos", n), unknown) << int(n);
    int32_t x = 5;
    uint8_t b = 7;
    std::string t = "kept";
    store.ReadInto("Main", "XPos", x);
    store.ReadInto("Main", "XPos", b);
    store.ReadInto("Main", "XPos", t);
    EXPECT_EQ(x, Stores() ? 5 : 0);
    EXPECT_EQ(b, Stores() ? 7 : 0);
    EXPECT_EQ(t, Stores() ? "kept" : "");
}

TEST_P(StoreTest, ValuesComeBackInTheirOwnTypes) {
    store.WriteValue("Main", "XPos", "-12");
    store.WriteValue("Main", "Flag", "255");
    store.WriteValue("Main", "Name", "a, b");
    int32_t x = 0;
    uint8_t flag = 0;
    std::string name;
    store.ReadInto("main", "xpos", x);
    store.ReadInto("Main", "Flag", flag);
    store.ReadInto("Main", "Name", name);
    EXPECT_EQ(x, Stores() ? -12 : 0);
    EXPECT_EQ(flag, Stores() ? 255 : 0);
    EXPECT_EQ(name, Stores() ? "a, b" : "");
    store.EraseEntry("Main", "XPos");
    EXPECT_EQ(store.ReadOrUnknown("Main", "XPos"), Stores() ? UnknownText : "");
    EXPECT_EQ(store.ReadValue("Main", "Name"), Stores() ? "a, b" : "");
    if (!Stores()) {
        EXPECT_FALSE(std::filesystem::exists(ConfigDir()));
    }
}

TEST_P(StoreTest, AnEmptyValueIsAnEntryInIniAndARemovalInTheRegistry) {
    store.WriteValue("Main", "Note", "x");
    store.WriteValue("Main", "Note", "");
    EXPECT_EQ(store.ReadOrUnknown("Main", "Note"), GetParam() == NvTypeIni        ? ""
                                                   : GetParam() == NvTypeRegistry ? UnknownText
                                                                                  : "");
    if (GetParam() == NvTypeRegistry) {
        EXPECT_EQ(ReadText(rt::RegistryFile()).find("Note"), std::string::npos);
        // A value stored empty by another program reads as absent too.
        rt::PUTREG(DefaultRegistryRoot, "Software\\Brw\\Main", "Note", "", rt::RegSz);
        EXPECT_EQ(store.ReadOrUnknown("Main", "Note"), UnknownText);
    }
}

TEST_P(KeepingStoreTest, LongTextsAreCutAtTheirLimits) {
    const std::string f1(2000, 'a'), f2(2000, 'b'), f3(2000, 'c');
    store.WriteValue("Long", "V", f1 + "," + f2);
    EXPECT_EQ(store.ReadValue("Long", "V"), std::string(1023, 'a'));
    EXPECT_EQ(store.ReadOrUnknown("Long", "V"), std::string(999, 'a'));
    EXPECT_EQ(store.ReadField("Long", "V", 2), std::string(999, 'a'));  // the comma lies past the cut

    struct Row {
        std::string A, B, C;
    };
    rt::Queue<Row> rows;
    rows.buffer = {f1, f2, f3};
    rows.Add();
    store.WriteList("Long", "L", rows, rows.buffer.A, rows.buffer.B, rows.buffer.C);
    std::string stored = GetParam() == NvTypeIni ? rt::GETINI("Long", "L_1", "", "")
                                                 : rt::GETREG(DefaultRegistryRoot, "Software\\Brw\\Long", "L_1");
    EXPECT_EQ(stored, f1 + "," + f2 + "," + std::string(4999 - 4002, 'c'));
}

TEST_P(KeepingStoreTest, FieldsCountFromOneAndWrapPastTheLast) {
    struct Case {
        std::string text;
        uint8_t n;
        std::string field;
    };
    const Case cases[] = {
        {"A,B", 0, "A"}, {"A,B", 1, "A"}, {"A,B", 2, "B"}, {"A,B", 3, "A"},  {"A,B", 4, "B"},
        {",x", 1, ""},   {",x", 2, "x"},  {"a,,c", 2, ""}, {"a,,c", 3, "c"}, {"one", 5, "one"},
    };
    for (const Case& c : cases) {
        store.WriteValue("F", "V", c.text);
        EXPECT_EQ(store.ReadField("F", "V", c.n), c.field) << c.text << " field " << int(c.n);
    }
}

struct Record {
    std::string NAME;
    int32_t COUNT = 0;
    uint8_t FLAG = 0;
};

TEST_P(StoreTest, ListsComeBackAsTheyWereSaved) {
    rt::Queue<Record> list;
    for (Record r : {Record{"first", -3, 1}, Record{"a,b", 40, 0}, Record{"", 7, 255}}) {
        list.buffer = r;
        list.Add();
    }
    Record& buf = list.buffer;
    store.WriteList("Lists", "Rec", list, buf.NAME, buf.COUNT, buf.FLAG);
    EXPECT_EQ(store.ReadValue("Lists", "Rec"), Stores() ? "3" : "");
    EXPECT_EQ(store.ReadValue("Lists", "Rec_2"), Stores() ? "a,b,40,0" : "");

    rt::Queue<Record> back;
    back.buffer = {"already", 1, 1};
    back.Add();
    Record& b = back.buffer;
    store.ReadList("Lists", "Rec", back, b.NAME, b.COUNT, b.FLAG);
    if (!Stores()) {
        EXPECT_EQ(back.Records(), 1u);
        return;
    }
    ASSERT_EQ(back.Records(), 4u);
    // A field holding "," comes back as two fields: "a" and "b" (which reads as 0).
    const std::vector<std::tuple<std::string, int32_t, int>> expected = {{"already", 1, 1},
                                                                         {"first", -3, 1},
                                                                         {"a", 0, 40},
                                                                         {"", 7, 255}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        back.Get(i + 1);
        EXPECT_EQ(std::tie(b.NAME, b.COUNT), std::tie(std::get<0>(expected[i]), std::get<1>(expected[i]))) << i;
        EXPECT_EQ(b.FLAG, std::get<2>(expected[i])) << i;
    }

    // A shorter list leaves the old numbered entries, which reading no longer reaches.
    rt::Queue<Record> empty;
    store.WriteList("Lists", "Rec", empty, empty.buffer.NAME);
    EXPECT_EQ(store.ReadValue("Lists", "Rec"), "0");
    EXPECT_EQ(store.ReadValue("Lists", "Rec_1"), "first,-3,1");
    store.ReadList("Lists", "Rec", empty, empty.buffer.NAME);
    EXPECT_EQ(empty.Records(), 0u);
}

// A gap of missing records is read through; only a count far past the last stored record is
// damaged, and then the list ends at that record.
TEST_P(KeepingStoreTest, ACountIsReadThroughGapsAndADamagedOneEndsAtTheLastRecord) {
    struct Case {
        const char* count;
        std::size_t records;  // what ReadList gives
    };
    const Case cases[] = {{"2000000000", 1400}, {"1500", 1500}, {"2401", 1400}, {"2400", 2400}, {"1400", 1400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        store.WriteValue("Lists", "Rec", c.count);
        store.WriteValue("Lists", "Rec_1", "x,1");
        store.WriteValue("Lists", "Rec_2", "y,2");
        store.WriteValue("Lists", "rec_1400", "z,1400");           // names compare without regard to case
        store.WriteValue("Lists", "Rec_01500", "leading zero,0");  // not a record entry
        rt::Queue<Record> list;
        store.ReadList("Lists", "Rec", list, list.buffer.NAME, list.buffer.COUNT);
        ASSERT_EQ(list.Records(), c.records);
        list.Get(2);
        EXPECT_EQ(list.buffer.NAME, "y");
        list.Get(3);
        EXPECT_EQ(list.buffer.NAME, UnknownText);
        list.Get(1400);
        EXPECT_EQ(list.buffer.NAME, "z");
        EXPECT_EQ(list.buffer.COUNT, 1400);
    }
}

TEST_P(KeepingStoreTest, AnEmptyRecordKeepsItsPlaceAndTheRecordsAfterIt) {
    // The registry keeps no empty value, so the middle record is missing there: it still counts.
    rt::Queue<Record> written;
    for (const char* name : {"a", "", "c"}) {
        written.buffer.NAME = name;
        written.Add();
    }
    store.WriteList("Lists", "One", written, written.buffer.NAME);
    rt::Queue<Record> list;
    store.ReadList("Lists", "One", list, list.buffer.NAME);
    ASSERT_EQ(list.Records(), 3u);
    list.Get(2);
    EXPECT_EQ(list.buffer.NAME, GetParam() == NvTypeIni ? "" : UnknownText);
    list.Get(3);
    EXPECT_EQ(list.buffer.NAME, "c");
}

TEST_P(StoreTest, TheSectorsListIsLoadedAtSetupAndSavedAtTeardown) {
    // A file from an earlier run with two sectors; a new store loads and saves them unchanged.
    store.WriteValue(SectorsSection, SectorsEntry, "2");
    store.WriteValue(SectorsSection, "Sectors_1", "F1,I1,T1");
    store.WriteValue(SectorsSection, "Sectors_2", "F2,,T2");
    SettingsStore next;
    SetUpStore(next);
    ASSERT_NE(next.SECTORS, nullptr);
    ASSERT_EQ(next.SECTORS->Records(), Stores() ? 2u : 0u);
    store.WriteValue(SectorsSection, "Sectors_2", "changed");
    next.Teardown();
    EXPECT_EQ(next.SECTORS, nullptr);
    EXPECT_EQ(store.ReadValue(SectorsSection, "Sectors_2"), Stores() ? "F2,,T2" : "");
    EXPECT_EQ(store.ReadValue(SectorsSection, SectorsEntry), Stores() ? "2" : "");

    // A second Teardown has no list and writes nothing.
    store.WriteValue(SectorsSection, SectorsEntry, "9");
    next.Teardown();
    EXPECT_EQ(store.ReadValue(SectorsSection, SectorsEntry), Stores() ? "9" : "");
}

TEST_F(StoreFileTest, TheSectorsListPassesThroughARunUnchanged) {
    // Quotes around the whole text and a trailing blank, as another program may have left them.
    const std::string before =
        "[__Dont_Touch_Me__]\nSectors=3\nSectors_1=\"North\",A,\"B\"\n"
        "Sectors_2=F2,I2,T2 \nSectors_3=\"a,b,c \"\n";
    WriteText(rt::DefaultIniFile(), before);
    SettingsStore s;
    s.Setup("", NvTypeIni, 0);
    ASSERT_EQ(s.SECTORS->Records(), 3u);
    s.Teardown();
    EXPECT_EQ(ReadText(rt::DefaultIniFile()), before);
}

// Every cut of a UTF-8 text ends on a character boundary: the file stays readable for
// configparser and crudini, and what the store returns is whole characters.
TEST_F(StoreFileTest, LengthLimitsCutAtACharacterBoundary) {
    SettingsStore s;
    s.Setup("", NvTypeIni, 0);
    std::string twoByte;
    for (int i = 0; i < 2600; ++i) twoByte += "\xC3\xBC";  // "ü"; 1023, 999 and 4999 fall inside one
    struct Row {
        std::string A;
    };
    rt::Queue<Row> rows;
    rows.buffer.A = twoByte;
    rows.Add();
    s.WriteList("Long", "L", rows, rows.buffer.A);
    s.WriteValue("Long", "V", twoByte);
    const std::string file = rt::DefaultIniFile();
    // Compared as a whole, reported by length: the texts are thousands of bytes long.
    auto expectCut = [&](const std::string& text, std::size_t length, const char* what) {
        EXPECT_EQ(text.size(), length) << what;
        EXPECT_TRUE(text == twoByte.substr(0, length)) << what;
    };
    expectCut(rt::GETINI("Long", "L_1", "", ""), 4998, "record");
    expectCut(s.ReadValue("Long", "V"), 1022, "entry");
    expectCut(s.ReadOrUnknown("Long", "V"), 998, "unknown");
    expectCut(s.ReadField("Long", "V", 1), 998, "field");
    EXPECT_EQ(brwtest::RunPython("import configparser,sys\n"
                                 "c=configparser.ConfigParser(interpolation=None)\n"
                                 "c.read(sys.argv[1],encoding=\"utf-8\")\n"
                                 "print(len(c[\"Long\"][\"L_1\"]))\n",
                                 file),
              "2499\n");
    EXPECT_EQ(brwtest::RunCommand("crudini --get " + file + " Long L_1 | wc -c"), "4999\n");
}

TEST_P(StoreTest, AFreshRunLeavesAnEmptySectorsList) {
    store.Teardown();
    switch (GetParam()) {
        case NvTypeIni: EXPECT_EQ(ReadText(rt::DefaultIniFile()), "[__Dont_Touch_Me__]\nSectors=0\n"); break;
        case NvTypeRegistry:
            EXPECT_EQ(ReadText(rt::RegistryFile()),
                      "[HKEY_CLASSES_ROOT\\Software\\Brw\\__Dont_Touch_Me__]\nSectors=0\n");
            break;
        default: EXPECT_FALSE(std::filesystem::exists(ConfigDir()));
    }
}

class RegistryAddressingTest : public brwtest::TempConfigTest {};

TEST_F(RegistryAddressingTest, KeysLieUnderTheRootAndFileName) {
    struct Case {
        std::string fileName;
        int32_t root;
        uint32_t key;
        std::string path;
    };
    const Case cases[] = {
        {"Software\\Brw", 0, DefaultRegistryRoot, "Software\\Brw\\Main"},
        {"Software\\Brw", static_cast<int32_t>(0x80000001u), 0x80000001u, "Software\\Brw\\Main"},
        {"", 0, DefaultRegistryRoot, "Main"},
    };
    for (const Case& c : cases) {
        SettingsStore s;
        s.Setup(c.fileName, NvTypeRegistry, c.root);
        s.WriteValue("Main", "XPos", "11");
        EXPECT_EQ(rt::GETREG(c.key, c.path, "XPos"), "11") << c.path;
    }
}

TEST_F(RegistryAddressingTest, TheFileNameIsCutTo259Characters) {
    SettingsStore s;
    s.Setup(std::string(300, 'f'), NvTypeIni, 0);
    EXPECT_EQ(s.FILENAME, std::string(259, 'f'));
}

// Counts the removals that reach the virtual table.
class CountingStore : public SettingsStore {
public:
    int erased = 0;
    void EraseEntry(const std::string& section, const std::string& entry) override {
        ++erased;
        SettingsStore::EraseEntry(section, entry);
    }
};

TEST_F(RegistryAddressingTest, RemovalsGoThroughTheVirtualTable) {
    CountingStore s;
    s.Setup("Software\\Brw", NvTypeRegistry, 0);
    s.WriteValue("Main", "XPos", "");
    EXPECT_EQ(s.erased, 1);
    s.WritePlacement("Main", {UnsetPlacement, 4, UnsetPlacement, UnsetPlacement, 0, 0, 0});
    EXPECT_EQ(s.erased, 4);
}

TEST_F(RegistryAddressingTest, APlacementIsNeverSeenHalfWritten) {
    SettingsStore s;
    s.Setup(Path("threads.ini"), NvTypeIni, 0);
    std::atomic<bool> torn{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 1; i <= 25; ++i) {
                int32_t v = t * 1000 + i;
                s.WritePlacement("Shared", {v, v, v, v, 0, 0, 0});
                WindowPlacement p;
                s.ReadPlacement("Shared", p);
                if (!(p.GOT && p.X == p.Y && p.Y == p.W && p.W == p.H)) torn = true;
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_FALSE(torn);
}

class PlacementFileTest : public brwtest::TempConfigTest {
protected:
    void SetUp() override {
        TempConfigTest::SetUp();
        store.Setup(Path("placement.ini"), NvTypeIni, 0);
    }
    SettingsStore store;
};

// Another copy of the program saves placements of four equal coordinates over and over while
// this one reads them: each read gives one whole saved placement, never parts of two.
TEST_F(PlacementFileTest, APlacementSavedByAnotherProcessIsNeverReadHalfOld) {
    store.WritePlacement("Main", {0, 0, 0, 0, 0, 0, 0});
    const pid_t writer = ::fork();
    if (writer == 0) {
        rt::SetIniSync(false);
        SettingsStore other;
        other.Setup(Path("placement.ini"), NvTypeIni, 0);
        for (int32_t v = 1;; ++v) other.WritePlacement("Main", {v, v, v, v, 0, 0, 0});
    }
    ASSERT_GT(writer, 0);
    int torn = 0, seen = 0;
    int32_t last = 0;
    for (int read = 0; seen < 50 && read < 1'000'000; ++read) {
        WindowPlacement p;
        store.ReadPlacement("Main", p);
        if (!(p.GOT && p.X == p.Y && p.Y == p.W && p.W == p.H)) ++torn;
        seen += p.X != last;
        last = p.X;
    }
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(seen, 50);  // the reads did see the other copy's saves
}

// The file may not grow by more than a few bytes: a save of the whole placement cannot be
// written, and must not leave part of it written either.
TEST_F(PlacementFileTest, ASaveThatCannotBeWrittenLeavesTheWholeOldPlacement) {
    store.WritePlacement("Main", {1, 1, 1, 1, 0, 0, 0});
    const std::string before = ReadText(Path("placement.ini"));
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = before.size() + 10;  // room for one longer coordinate, not four
    auto previous = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    store.WritePlacement("Main", {123456789, 123456789, 123456789, 123456789, 0, 0, 0});
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previous);
    EXPECT_EQ(ReadText(Path("placement.ini")), before);
    WindowPlacement p;
    store.ReadPlacement("Main", p);
    EXPECT_EQ(p.GOT, 1);
    EXPECT_EQ(p.X, 1);
    EXPECT_EQ(p.H, 1);
}

// Another program edits the file between two saves and between a save and a read: the store
// sees its edit, and its next save keeps it.
TEST_F(PlacementFileTest, AnotherProgramsEditsAreSeenAndKept) {
    const std::string file = Path("placement.ini");
    static const std::string Edit =
        "import configparser,sys\n"
        "c=configparser.ConfigParser()\nc.optionxform=str\nc.read(sys.argv[1])\n"
        "c.setdefault(sys.argv[2],{})\nc[sys.argv[2]][sys.argv[3]]=sys.argv[4]\n"
        "f=open(sys.argv[1],\"w\")\nc.write(f,space_around_delimiters=False)\nf.close()";
    store.WritePlacement("Main", {10, 20, 30, 40, 0, 0, 0});
    RunPython(Edit, file + " Other Key outside");
    store.WritePlacement("Main", {11, 21, 31, 41, 0, 0, 0});
    EXPECT_EQ(rt::GETINI("Other", "Key", "", file), "outside");
    RunPython(Edit, file + " Main XPos 99");
    WindowPlacement p;
    store.ReadPlacement("Main", p);
    EXPECT_EQ(p.X, 99);
    EXPECT_EQ(p.Y, 21);
    EXPECT_EQ(RunPython("import configparser,sys\nc=configparser.ConfigParser()\nc.read(sys.argv[1])\n"
                        "print(c[\"Other\"][\"Key\"], c[\"Main\"][\"Height\"])",
                        file),
              "outside 41\n");
}

}  // namespace
