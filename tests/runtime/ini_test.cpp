// INI access: reading malformed files, writes that keep every other line, unsafe names, places
// that cannot be written, edits by other programs, and configparser on both sides.
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "runtime/errorstate.h"
#include "runtime/settings.h"
#include "tests/runtime/ini_test_support.h"

namespace {

using brwtest::ReadText;
using brwtest::RunPython;
using brwtest::WriteText;

// Passed as the default on reads, so a missing entry can be told from one that holds an empty
// value. With "" as the default the two would look the same.
const std::string Absent = "<absent>";

// A literal with its NUL bytes.
template <std::size_t N>
std::string Bytes(const char (&text)[N]) {
    // N counts the NUL the compiler puts at the end of a literal, so N - 1 drops that one and
    // keeps those inside. For "a\0b" N is 4 and the string has 3 bytes. Built from the pointer
    // alone it would stop at the first NUL and hold just "a".
    return std::string(text, N - 1);
}

// The text with every LF a bare CR.
std::string CrOnly(std::string text) {
    // Characters are swapped one for one, so the text must use plain LF line ends: a CR LF pair
    // would come out as two CRs, which is a line end and an empty line.
    for (char& c : text) c = c == '\n' ? '\r' : c;
    return text;
}

// The base class supplies Path(), ConfigDir() and dir_. The tests may reuse simple file names
// because each works on the paths it gets from there.
class IniTest : public brwtest::TempConfigTest {};

// Nothing here makes the directory first: the write itself has to, or the file could not be read
// back below.
TEST_F(IniTest, EmptyFileNameSelectsTheProgramsFileAndCreatesItsDirectories) {
    rt::PUTINI("Main", "XPos", "10", "");
    EXPECT_EQ(rt::DefaultIniFile(), ConfigDir() + "/brindleworth.ini");
    EXPECT_EQ(rt::RegistryFile(), ConfigDir() + "/registry.ini");
    EXPECT_EQ(ReadText(ConfigDir() + "/brindleworth.ini"), "[Main]\nXPos=10\n");
    EXPECT_EQ(rt::GETINI("Main", "XPos", Absent, ""), "10");
}

// One lookup: `text` is the whole file, `section` and `entry` are the names asked for, and
// `expected` is the value, or Absent when the reader must not find one.
struct ReadCase {
    const char* name;
    std::string text;
    std::string section, entry;
    std::string expected;
};

TEST_F(IniTest, ReadsMalformedFilesAsWellAsItCan) {
    // 1 << 20 is 1,048,576 characters, so a reader that cut lines at a fixed buffer size would
    // lose the end of the value, or take the rest of a junk line for a new one.
    const std::string megabyte(1 << 20, 'x');
    std::string filler;  // makes a section long enough to be looked up through the index
    // Gives f0 to f39, names that no case looks up, so the filler lengthens a section without
    // changing which entry should be found.
    for (int i = 0; i < 40; ++i) filler += "f" + std::to_string(i) + "=x\n";
    // Two rules decide many of these cases. The first appearance of a section or entry counts:
    // with [s] k=1, then [t], then [s] k=2 and j=3, k reads 1 and j is absent. A line indented
    // deeper than the entry above belongs to that entry's value, even if it looks like an entry or
    // a header, while after a header the same indented line stands for itself. A header without
    // its ] still ends the section before it, so the j=2 below it does not count as part of [s].
    const ReadCase cases[] = {
        {"case and blanks", "[Main]\n  xpos =  12  \n", "MAIN", " XPos ", "12"},
        {"double quotes", "[s]\nk=\" a b \"\n", "s", "k", " a b "},
        {"single quotes", "[s]\nk='x'\n", "s", "k", "x"},
        {"unmatched quote", "[s]\nk=\"x\n", "s", "k", "\"x"},
        {"equals in value", "[s]\nk=a=b\n", "s", "k", "a=b"},
        {"line without =", "[s]\nk\n", "s", "k", Absent},
        {"comments", "[s]\n;k=1\n#k=2\nk=3\n", "s", "k", "3"},
        {"entry twice", "[s]\nk=1\nk=2\n", "s", "k", "1"},
        {"section twice, first", "[s]\nk=1\n[t]\n[s]\nk=2\nj=3\n", "s", "k", "1"},
        {"section twice, second ignored", "[s]\nk=1\n[t]\n[s]\nk=2\nj=3\n", "s", "j", Absent},
        {"CRLF", "[s]\r\nk=v\r\n", "s", "k", "v"},
        {"byte order mark", "\xEF\xBB\xBF[s]\nk=v\n", "s", "k", "v"},
        {"header without ]", "[s]\nk=1\n[t\nj=2\n", "s", "j", Absent},
        {"header with text after ]", "[ s ] tail\nk=v\n", "s", "k", "v"},
        {"NUL and binary", Bytes("[s]\n\x01\xff\n\0=\0\nk=a\0b\n"), "s", "k", Bytes("a\0b")},
        {"megabyte line", "[s]\n" + megabyte + "\nk=v\n", "s", "k", "v"},
        {"megabyte value", "[s]\nk=" + megabyte + "\n", "s", "k", megabyte},
        {"before any section", "k=v\n[s]\n", "s", "k", Absent},
        {"empty file", "", "s", "k", Absent},
        {"no line end at the end", "[s]\nk=v", "s", "k", "v"},
        {"multi-line value: its first line", "[s]\nk = one\n  two\n", "s", "k", "one"},
        {"indented line after an entry continues it", "[s]\nk = one\n  j = 2\n", "s", "j", Absent},
        {"indented entries of equal depth", "[s]\n  k = 1\n  j = 2\n", "s", "j", "2"},
        {"indented header after an entry continues it", "[t]\nk = one\n  [s]\nj = 2\n", "s", "j", Absent},
        {"indented header after a header", "[t]\n  [s]\nj = 2\n", "s", "j", "2"},
        {"indented header, then the same at the start", "[t]\n  [S]\nj = 1\n[s]\nj = 2\n", "s", "j", "1"},
        {"a bracket inside a line", "[t]\nk = [s]\n[s]\nj = 2\n", "s", "j", "2"},
        {"byte order mark, indented header", "\xEF\xBB\xBF [s]\nk=v\n", "s", "k", "v"},
        {"long section, case and blanks", "[Main]\n" + filler + "xpos =  12  \n", "MAIN", " XPos ", "12"},
        {"long section, entry twice", "[s]\n" + filler + "k=1\nk=2\n", "s", "k", "1"},
        {"long section twice, second ignored", "[s]\n" + filler + "[t]\n[s]\n" + filler + "j=3\n", "s", "j", Absent},
        {"long section ended by a broken header", "[s]\n" + filler + "[t\nj=2\n", "s", "j", Absent},
        {"short section after a long one", "[s]\n" + filler + "[t]\nk=v\n", "t", "k", "v"},
        {"CR only", "[t]\rk=1\r[s]\rk=v\r", "s", "k", "v"},
        {"CR only, the first section", "[t]\rk=1\r[s]\rk=v\r", "t", "k", "1"},
        {"CR only, continuation", "[s]\rk = one\r  j = 2\rj=3\r", "s", "j", "3"},
        {"CR only, long section", "[s]\r" + CrOnly(filler) + "k=v\r[t]\rk=w", "s", "k", "v"},
        {"CR only, indented header after a header", "[t]\r  [s]\rj = 2\r", "s", "j", "2"},
        {"mixed line ends", "[t]\r\nk=1\r[s]\nk=v\r\n", "s", "k", "v"},
        {"a CR before CR LF", "[s]\r\r\nk=v\r\n", "s", "k", "v"},
    };
    // Every case overwrites the same file, so an answer kept from the text before would show up as
    // a wrong value in the next case.
    for (const ReadCase& c : cases) {
        WriteText(Path("read.ini"), c.text);
        // The first read looks the entry up in the text in one pass; the next one reads the
        // same text through its parsed form.
        EXPECT_EQ(rt::GETINI(c.section, c.entry, Absent, Path("read.ini")), c.expected) << c.name;
        EXPECT_EQ(rt::GETINI(c.section, c.entry, Absent, Path("read.ini")), c.expected) << c.name << ", again";
        // Read with another entry of the section in one read of the file, as a placement is.
        const auto both = rt::GetIniEntries(c.section, {"absent", c.entry}, Path("read.ini"));
        // An ASSERT, since the lines below index both elements and would read past the end of a
        // shorter result.
        ASSERT_EQ(both.size(), 2u);
        EXPECT_EQ(both[0], std::nullopt) << c.name;
        // A missing entry comes back as nullopt here but as the default from GETINI. value_or
        // turns it into Absent, so one expected value serves both ways of reading.
        EXPECT_EQ(both[1].value_or(Absent), c.expected) << c.name << ", read with another";
    }
}

// One change to a file. A value of nullopt removes the entry, while an empty string keeps it with
// nothing after the equals sign, as in "c=".
struct Put {
    std::string section, entry;
    std::optional<std::string> value;
};

// The puts are made one after another on the same file, each as its own write, so a later one
// works on the text the earlier ones left. `after` is the whole file, byte for byte.
struct WriteCase {
    const char* name;
    std::string before;
    std::vector<Put> puts;
    std::string after;
};

TEST_F(IniTest, WritesChangeOnlyTheirOwnLines) {
    // The line has no equals sign, so it is not an entry. A new entry therefore goes right below
    // the header, and the long line must come through the rewrite unshortened.
    const std::string big(1 << 20, 'x');
    // The first case shows where new text goes: k=1 is replaced in place, `new` goes below the
    // last entry but above the blank line, and the missing [u] is appended after a blank line, all
    // with the file's CR LF. Reading strips one pair of outer quotes, which explains two other
    // cases: the value "q" must be written as ""q"" to come back whole, and the stored
    // "North",A,"B" reads as North",A,"B, which equals the value put, so that line stays
    // untouched.
    const WriteCase cases[] = {
        {"CRLF, byte order mark and comments kept",
         "\xEF\xBB\xBF; head\r\n[s]\r\nk=1\r\n\r\n[t]\r\nj=2\r\n",
         {{"s", "k", "5"}, {"S", "new", "6"}, {"u", "x", "7"}},
         "\xEF\xBB\xBF; head\r\n[s]\r\nk=5\r\nnew=6\r\n\r\n[t]\r\nj=2\r\n\r\n[u]\r\nx=7\r\n"},
        {"no line end at the end", "[s]\nk=1", {{"s", "j", "2"}}, "[s]\nk=1\nj=2\n"},
        {"CR only kept",
         "[s]\rk=1\r[t]\rj=2",
         {{"s", "new", "6"}, {"t", "j", "5"}, {"u", "x", "7"}},
         "[s]\rk=1\rnew=6\r[t]\rj=5\r\r[u]\rx=7\r"},
        {"empty file", "", {{"s", "k", "v"}}, "[s]\nk=v\n"},
        {"junk and a second appearance kept",
         Bytes("[s]\nnoequals\n[broken\nj=1\n\0\x01\n[s]\nk=9\n"),
         {{"s", "k", "1"}},
         Bytes("[s]\nk=1\nnoequals\n[broken\nj=1\n\0\x01\n[s]\nk=9\n")},
        {"megabyte line kept", "[s]\n" + big + "\n", {{"s", "k", "v"}}, "[s]\nk=v\n" + big + "\n"},
        {"the file's own spelling kept", "[S]\nXPos = 1\n", {{"s", "xpos", "2"}}, "[S]\nXPos=2\n"},
        {"omitted value removes every copy",
         "[s]\nk=1\nj=2\nk=3\n[t]\nk=4\n",
         {{"s", "K", std::nullopt}},
         "[s]\nj=2\n[t]\nk=4\n"},
        {"values reading would change are quoted",
         "",
         {{"s", "a", " x "}, {"s", "b", "\"q\""}, {"s", "c", ""}},
         "[s]\na=\" x \"\nb=\"\"q\"\"\nc=\n"},
        // A multi-line value (configparser's indented continuation lines) is one entry.
        {"a new entry goes after the continuation lines",
         "[s]\na = 1\nk = one\n\ttwo\n\n  three\n\n[t]\n",
         {{"s", "new", "2"}},
         "[s]\na = 1\nk = one\n\ttwo\n\n  three\nnew=2\n\n[t]\n"},
        {"removal takes the continuation lines along",
         "[s]\nk = one\n  two\n  three\nj = 3\n",
         {{"s", "k", std::nullopt}},
         "[s]\nj = 3\n"},
        {"a new value replaces the continuation lines",
         "[s]\nk = one\n  two\nj = 3\n",
         {{"s", "k", "x"}},
         "[s]\nk=x\nj = 3\n"},
        // Written entries stand as deep as their neighbours, so no indented line below them
        // turns into a continuation of theirs.
        {"a new first entry as deep as the line below",
         "[s]\n;c\n\t[t]\nk=1\n",
         {{"s", "new", "v"}},
         "[s]\n\tnew=v\n;c\n\t[t]\nk=1\n"},
        {"a new entry as deep as the last",
         "[s]\n  a = 1\n [t]\n",
         {{"s", "new", "v"}},
         "[s]\n  a = 1\n  new=v\n [t]\n"},
        {"a rewritten entry as deep as it stood",
         "[s]\n  k = 1\n [t]\nj=2\n",
         {{"s", "k", "2"}},
         "[s]\n  k=2\n [t]\nj=2\n"},
        // An entry that already holds the value keeps its line as another program wrote it.
        {"the value already there: the line kept",
         "[s]\nk = \"North\",A,\"B\"\nj=x \n",
         {{"s", "k", "North\",A,\"B"}, {"s", "j", "x"}},
         "[s]\nk = \"North\",A,\"B\"\nj=x \n"},
    };
    for (const WriteCase& c : cases) {
        WriteText(Path("write.ini"), c.before);
        // An omitted value is passed on as nullopt, which makes the same call a removal.
        for (const Put& p : c.puts) rt::PUTINI(p.section, p.entry, p.value, Path("write.ini"));
        EXPECT_EQ(ReadText(Path("write.ini")), c.after) << c.name;
    }
}

TEST_F(IniTest, ValuesReadBackAsWritten) {
    // Each value could be changed by some step of reading: trimming blanks, stripping quotes,
    // splitting at an equals sign or cutting at a comment sign. The lone quote has no partner, so
    // it must not be stripped. The last value is a single character of two UTF-8 bytes.
    const std::string values[] = {"", " lead", "trail ", "\"q\"", "'q'", "\"", "a=b", "x;y # z", "\xC3\xBC"};
    for (const std::string& v : values) {
        rt::PUTINI("s", "k", v, Path("v.ini"));
        // With Absent as the default, the empty value passes only if the entry is really in the
        // file.
        EXPECT_EQ(rt::GETINI("s", "k", Absent, Path("v.ini")), v) << v;
    }
}

TEST_F(IniTest, RemovingWhatIsNotThereWritesNothing) {
    // A removal must not create the file merely to find that the entry is not in it.
    rt::PUTINI("s", "k", std::nullopt, Path("none.ini"));
    EXPECT_FALSE(std::filesystem::exists(Path("none.ini")));
    // A write that changes something completes an unfinished last line, as the "no line end at the
    // end" case above shows. The line end still missing afterwards therefore proves that the file
    // was not rewritten.
    WriteText(Path("keep.ini"), "[s]\r\nj=1");
    rt::PUTINI("s", "k", std::nullopt, Path("keep.ini"));
    EXPECT_EQ(ReadText(Path("keep.ini")), "[s]\r\nj=1");
}

TEST_F(IniTest, AWriteRemovesTheTemporaryFileAKilledWriterLeft) {
    WriteText(Path("t.ini"), "[s]\nk=1\n");
    WriteText(Path("t.ini.tmp"), "[s]\nk=half");  // left by a writer killed mid-write
    WriteText(Path("t.ini.backup"), "mine");      // not the writer's name: kept
    WriteText(Path("t.ini.tmp.notes"), "mine");
    WriteText(Path("u.ini.tmp"), "another file's");  // another file's temporary: kept
    // This write has to get past the leftover under its own temporary name. The value read next
    // comes from the new text, not from the half-written one.
    rt::PUTINI("s", "k", "2", Path("t.ini"));
    EXPECT_EQ(rt::GETINI("s", "k", Absent, Path("t.ini")), "2");
    EXPECT_FALSE(std::filesystem::exists(Path("t.ini.tmp")));
    EXPECT_TRUE(std::filesystem::exists(Path("t.ini.backup")));
    EXPECT_TRUE(std::filesystem::exists(Path("t.ini.tmp.notes")));
    EXPECT_TRUE(std::filesystem::exists(Path("u.ini.tmp")));
    // Unlike the temporary, the lock file stays behind after the write.
    EXPECT_TRUE(std::filesystem::exists(Path("t.ini.lock")));

    // A link left in the temporary's place goes; what it names is not written through it.
    WriteText(Path("elsewhere"), "untouched");
    // A writer that simply opened its temporary's name would follow this link and overwrite the
    // file it points to.
    std::filesystem::create_symlink(Path("elsewhere"), Path("t.ini.tmp"));
    rt::PUTINI("s", "k", "3", Path("t.ini"));
    EXPECT_EQ(rt::GETINI("s", "k", Absent, Path("t.ini")), "3");
    EXPECT_EQ(ReadText(Path("elsewhere")), "untouched");
    EXPECT_FALSE(std::filesystem::is_symlink(Path("t.ini.tmp")));
}

TEST_F(IniTest, NamesAndValuesTheFormCannotCarryChangeNothing) {
    const std::string before = "[s]\nk=1\n[t]\nk=2\n";
    // Written as they stand, these would change the file's structure. The section "s]\n[t" would
    // become the two headers [s] and [t], and the entry "k=1\nk" two lines. The entry ";k" would
    // read as a comment and "[t]" as a header. The value "1\n[t]\nk=3" would add a line to another
    // section.
    const Put puts[] = {
        {"s]\n[t", "k", "x"},
        {"a\nb", "k", "x"},
        {"", "k", "x"},
        {"  ", "k", "x"},
        {"s", "k=1\nk", "x"},
        {"s", "k\n", "x"},
        {"s", ";k", "x"},
        {"s", "[t]", "x"},
        {"s", "#k", "x"},
        {"s", "", "x"},
        {"s", "k", "1\n[t]\nk=3"},
        {"s", "k", "a\rb"},
        {"s", "k", Bytes("a\0b")},
        {Bytes("s\0t"), "k", "x"},
    };
    // Written once, before the loop, so that damage from any row would still be there for the
    // comparison of the whole file at the end.
    WriteText(Path("safe.ini"), before);
    for (const Put& p : puts) {
        rt::PUTINI(p.section, p.entry, p.value, Path("safe.ini"));
        // The rows for s and k have a bad value but name an entry that exists, so the old 1 must
        // still be read. The other rows name something the file cannot hold, and the lookup must
        // not match a similar name.
        EXPECT_EQ(rt::GETINI(p.section, p.entry, Absent, Path("safe.ini")),
                  p.section == "s" && p.entry == "k" ? "1" : Absent);
        // The second name asked for is a plain k, so every row with the section s must find 1
        // there, even when the first name is unusable.
        EXPECT_EQ(rt::GetIniEntries(p.section, {p.entry, "k"}, Path("safe.ini")),
                  (std::vector<std::optional<std::string>>{
                      p.section == "s" && p.entry == "k" ? std::optional<std::string>("1") : std::nullopt,
                      p.section == "s" ? std::optional<std::string>("1") : std::nullopt}));
        // In a group, one such change refuses the whole group: the valid ones are not written either.
        rt::PutIniEntries({{"t", "k", "9"}, {p.section, p.entry, p.value}}, Path("safe.ini"));
        // The valid change to t stands first in the group, so the group has to be checked as a
        // whole before any of it reaches the file. Otherwise this would read 9.
        EXPECT_EQ(rt::GETINI("t", "k", Absent, Path("safe.ini")), "2");
    }
    EXPECT_EQ(ReadText(Path("safe.ini")), before);
}

TEST_F(IniTest, AGroupOfWritesIsAppliedInOrder) {
    WriteText(Path("group.ini"), "[s]\nk=1\nj=2\n");
    // The entry k is set twice, and the later 5 must win; applied in another order the file could
    // end with 3. The removal of j and the new section between them show that one group can mix
    // all kinds of change.
    rt::PutIniEntries({{"s", "k", "3"}, {"s", "j", std::nullopt}, {"new", "n", "4"}, {"s", "k", "5"}},
                      Path("group.ini"));
    EXPECT_EQ(ReadText(Path("group.ini")), "[s]\nk=5\n\n[new]\nn=4\n");
}

// Each failed write leaves the file as it was and says why in the runtime's error state; a write
// that is made clears it.
TEST_F(IniTest, PlacesThatCannotBeWrittenChangeNothingAndSayWhy) {
    // Checks the three places where a failed write reports: the code, the message and the file
    // error text. The message is searched for `what` because several failures below follow one
    // another without a successful write between them, so a non-zero code alone could be left from
    // the one before.
    auto failed = [](const std::string& what) {
        EXPECT_NE(rt::ERRORCODE(), 0) << what;
        EXPECT_NE(rt::StackErrstr().find(what), std::string::npos) << rt::StackErrstr();
        EXPECT_FALSE(rt::FILEERRORMSG().empty());
    };
    // A directory under the file's name: a read gives the default, and a write must fail without
    // replacing the directory.
    std::filesystem::create_directory(Path("dir.ini"));
    EXPECT_EQ(rt::GETINI("s", "k", Absent, Path("dir.ini")), Absent);
    rt::PUTINI("s", "k", "v", Path("dir.ini"));
    failed(Path("dir.ini"));
    EXPECT_TRUE(std::filesystem::is_directory(Path("dir.ini")));

    rt::PUTINI("s", "k", "v", Path("ok.ini"));
    // The failure just above left an error, so a zero here shows that the successful write cleared
    // it.
    EXPECT_EQ(rt::ERRORCODE(), 0);
    EXPECT_EQ(rt::StackErrstr(), "");

    WriteText(Path("plain"), "not a directory");
    // The parent in this path is a regular file, so the directory the write needs cannot be
    // created, and the file in its way must not be touched.
    rt::PUTINI("s", "k", "v", Path("plain/sub.ini"));
    failed(Path("plain/sub.ini"));
    EXPECT_EQ(ReadText(Path("plain")), "not a directory");

    // A pipe in the file's place must neither block a read nor be replaced.
    ASSERT_EQ(::mkfifo(Path("pipe.ini").c_str(), 0600), 0);
    // Opening a pipe for reading normally waits until some writer opens it. None does here, so a
    // plain open would hang the test.
    EXPECT_EQ(rt::GETINI("s", "k", Absent, Path("pipe.ini")), Absent);
    rt::PUTINI("s", "k", "v", Path("pipe.ini"));
    failed(Path("pipe.ini"));
    EXPECT_TRUE(std::filesystem::is_fifo(Path("pipe.ini")));

    // The file is writable, as the write above showed, so the refusal comes from the name:
    // "bad=name=v" would read back as the entry bad.
    rt::PUTINI("s", "bad=name", "v", Path("ok.ini"));
    failed("cannot carry");
}

TEST_F(IniTest, AnotherProgramsEditIsSeenAtTheNextRead) {
    const std::string file = Path("edit.ini");
    rt::PUTINI("s", "k", "1", file);
    // Reading once before the edit gives the reader a chance to keep the old text, which the next
    // read must not answer from.
    EXPECT_EQ(rt::GETINI("s", "k", Absent, file), "1");
    // Same size, same inode, at once: stat alone may not tell the two apart.
    WriteText(file, "[s]\nk=2\n");
    EXPECT_EQ(rt::GETINI("s", "k", Absent, file), "2");
    // Reads the unchanged file again, since repeated reads may be answered from a parsed form, and
    // that too must hold the new value.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rt::GETINI("s", "k", Absent, file), "2");
    // This time the size differs as well: the text grows from 8 bytes to 12.
    WriteText(file, "[s]\nk=three\n");
    EXPECT_EQ(rt::GETINI("s", "k", Absent, file), "three");
}

// Prints the file as configparser sees it: "section|entry=value" lines, sorted.
const char* DumpScript =
    "import configparser,sys\n"
    "c=configparser.ConfigParser(interpolation=None,strict=False)\n"
    "c.read(sys.argv[1],encoding=\"utf-8\")\n"
    "print(\"\\n\".join(sorted(s+\"|\"+k+\"=\"+v for s in c.sections() for k,v in c[s].items())))\n";

TEST_F(IniTest, ConfigparserReadsWhatIsWrittenHere) {
    const std::string file = Path("cp.ini");
    rt::PUTINI("Main", "XPos", "-12", file);
    rt::PUTINI("Main", "Maximize", "No", file);
    rt::PUTINI("__Dont_Touch_Me__", "Sectors", "0", file);
    rt::PUTINI("Main", "Empty", "", file);
    // Holds an equals sign and a semicolon inside the value. Both programs must split at the first
    // equals sign and keep the rest.
    rt::PUTINI("Other", "Text", "a = b ; c", file);
    rt::PUTINI("Main", "XPos", "7", file);
    // configparser lowers entry names but not section names, hence xpos under Main. The section
    // that begins with underscores comes last because '_' sorts after the capital letters.
    EXPECT_EQ(RunPython(DumpScript, file),
              "Main|empty=\nMain|maximize=No\nMain|xpos=7\nOther|text=a = b ; c\n__Dont_Touch_Me__|sectors=0\n");
}

TEST_F(IniTest, WhatConfigparserWritesReadsHere) {
    const std::string file = Path("cp.ini");
    rt::PUTINI("Main", "XPos", "1", file);
    rt::PUTINI("Main", "Gone", "x", file);
    RunPython(
        "import configparser,sys\n"
        "c=configparser.ConfigParser(interpolation=None,strict=False)\n"
        "c.read(sys.argv[1])\n"
        "c[\"Main\"][\"XPos\"]=\"42\"\n"
        "c.remove_option(\"Main\",\"Gone\")\n"
        "c[\"New\"]={\"Width\":\"300\",\"Blank\":\"\"}\n"
        "c.write(open(sys.argv[1],\"w\"))\n",
        file);
    // configparser writes the line as "xpos = 42", so finding it depends on ignoring case in names
    // and blanks around the equals sign.
    EXPECT_EQ(rt::GETINI("Main", "XPos", Absent, file), "42");
    EXPECT_EQ(rt::GETINI("Main", "Gone", Absent, file), Absent);
    EXPECT_EQ(rt::GETINI("New", "Width", Absent, file), "300");
    // The entry is there with an empty value, so the result must be "" and not the default.
    EXPECT_EQ(rt::GETINI("New", "Blank", Absent, file), "");
}

TEST_F(IniTest, MultiLineValuesSurviveWritesForConfigparserAndCrudini) {
    const std::string file = Path("multi.ini");
    RunPython(
        "import configparser,sys\n"
        "c=configparser.ConfigParser(interpolation=None)\n"
        "c[\"s\"]={\"Before\":\"1\",\"Multi\":\"one\\ntwo\\nthree\",\"Gone\":\"a\\nb\"}\n"
        "c[\"t\"]={\"Last\":\"x\\ny\"}\n"
        "c.write(open(sys.argv[1],\"w\"))\n",
        file);
    ASSERT_NE(ReadText(file).find("\ttwo"), std::string::npos);  // configparser's own continuation form
    // Gone stands right below Multi, so its continuation line has to go with it. A "\tb" left
    // behind would become a fourth line of Multi.
    rt::PUTINI("s", "Gone", std::nullopt, file);
    // The new entry has to go below Multi's last line. Placed right after "one", it would take
    // over "two" and "three" as its own value.
    rt::PUTINI("s", "Added", "2", file);
    rt::PUTINI("t", "Added", "3", file);
    EXPECT_EQ(rt::GETINI("s", "Multi", Absent, file), "one");
    // The dump sorts whole entries, not lines, so the lines of a multi-line value stay together.
    EXPECT_EQ(RunPython(DumpScript, file), "s|added=2\ns|before=1\ns|multi=one\ntwo\nthree\nt|added=3\nt|last=x\ny\n");
    EXPECT_EQ(brwtest::RunCommand("crudini --get " + file + " s Multi"), "one\ntwo\nthree\n");
    // crudini lists the names as the file spells them: "last" was lowered when configparser wrote
    // it, while "Added" keeps the spelling given to PUTINI.
    EXPECT_EQ(brwtest::RunCommand("crudini --get " + file + " t"), "last\nAdded\n");
}

// Lines that end at a bare CR, as configparser and crudini split them: entries land in the
// section those programs see them in, and the file keeps its line ends.
TEST_F(IniTest, CrOnlyFilesReadAndWriteAsConfigparserAndCrudiniSeeThem) {
    const std::string file = Path("cr.ini");
    // Split at LF alone, this text would be one long line starting with a semicolon, that is, a
    // comment and no sections at all.
    WriteText(file, "; mine\r[first]\ra=1\r\r[second]\rb=2\r");
    EXPECT_EQ(rt::GETINI("second", "b", Absent, file), "2");
    rt::PUTINI("first", "added", "3", file);
    rt::PUTINI("second", "b", "4", file);
    // The new entry stands above the blank line that ends its section, and no LF has slipped in.
    EXPECT_EQ(ReadText(file), "; mine\r[first]\ra=1\radded=3\r\r[second]\rb=4\r");
    EXPECT_EQ(RunPython(DumpScript, file), "first|a=1\nfirst|added=3\nsecond|b=4\n");
    EXPECT_EQ(brwtest::RunCommand("crudini --get " + file + " first added"), "3\n");
    EXPECT_EQ(brwtest::RunCommand("crudini --get " + file + " second b"), "4\n");
    // And back: configparser rewrites the file (its own LF line ends), which reads here.
    RunPython(
        "import configparser,sys\n"
        "c=configparser.ConfigParser(interpolation=None)\n"
        "c.read(sys.argv[1])\n"
        "c[\"second\"][\"c\"]=\"5\"\n"
        "c.write(open(sys.argv[1],\"w\"))\n",
        file);
    EXPECT_EQ(rt::GETINI("second", "c", Absent, file), "5");
    EXPECT_EQ(rt::GETINI("first", "added", Absent, file), "3");
}

// A symbolic link (relative, or a chain of them) is written through: the links stay, the file
// they name gets the new text, and no temporary is left beside the link or the file.
TEST_F(IniTest, ASymlinkedFileIsWrittenThroughTheLink) {
    std::filesystem::create_directories(Path("dotfiles/brw"));
    WriteText(Path("dotfiles/brw/settings.ini"), "; mine\n[s]\nk=1\n");
    std::filesystem::create_directory_symlink("dotfiles/brw", Path("linkdir"));
    // A relative target is resolved from the folder the link is in, not from the working directory
    // of the process.
    std::filesystem::create_symlink("linkdir/settings.ini", Path("link.ini"));  // relative, through a linked folder
    std::filesystem::create_symlink(Path("link.ini"), Path("chain.ini"));       // absolute, to a link
    // The write has to follow chain.ini to link.ini, then through linkdir to
    // dotfiles/brw/settings.ini. Renaming a new file over the path it was given would replace the
    // first link with a plain file.
    rt::PUTINI("s", "k", "2", Path("chain.ini"));
    rt::PUTINI("s", "j", "3", Path("link.ini"));
    EXPECT_TRUE(std::filesystem::is_symlink(Path("chain.ini")));
    EXPECT_TRUE(std::filesystem::is_symlink(Path("link.ini")));
    EXPECT_EQ(ReadText(Path("dotfiles/brw/settings.ini")), "; mine\n[s]\nk=2\nj=3\n");
    EXPECT_EQ(rt::GETINI("s", "k", Absent, Path("chain.ini")), "2");
    // A temporary could be left in either folder, the one with the links or the one with the real
    // file, so both are searched.
    for (const std::string& dir : {dir_, Path("dotfiles/brw")}) {
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
        }
    }
    // A link to a file not there yet: the file is created where the link points.
    std::filesystem::create_symlink("dotfiles/brw/new.ini", Path("dangling.ini"));
    // The target does not exist, so checks that follow the link find nothing. The write still has
    // to work out where it points instead of putting a file in the link's place.
    rt::PUTINI("s", "k", "v", Path("dangling.ini"));
    EXPECT_TRUE(std::filesystem::is_symlink(Path("dangling.ini")));
    EXPECT_EQ(ReadText(Path("dotfiles/brw/new.ini")), "[s]\nk=v\n");
}

TEST_F(IniTest, AFileOfAnotherUserKeepsItsOwnerGroupAndMode) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may write a file another user owns and give it back";
    const std::string file = Path("theirs.ini");
    WriteText(file, "[s]\nk=1\n");
    const uid_t nobody = 65534;
    const gid_t nogroup = 65534;
    ASSERT_EQ(::chown(file.c_str(), nobody, nogroup), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    // Root does this write, so a new file put in place of the old one would belong to root unless
    // owner, group and mode were carried over.
    rt::PUTINI("s", "k", "2", file);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, nobody);
    EXPECT_EQ(st.st_gid, nogroup);
    // The mask drops the file type bits but keeps the set-id and sticky bits, so an extra one of
    // those would fail the check too.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Shows that the write took place; a refused one would leave owner and mode unchanged as well.
    EXPECT_EQ(ReadText(file), "[s]\nk=2\n");
}

TEST_F(IniTest, RegistryKeysAreSectionsOfTheRegistryFile) {
    rt::PUTREG(0x80000000u, "Brindleworth\\Main", "XPos", "5", rt::RegSz);
    rt::PUTREG(0x80000001u, "Main", "XPos", "6", rt::RegSz);
    // This number is not one of the named root keys, so its section is named by the number itself,
    // as eight hex digits: 0x12 becomes [0x00000012\Main].
    rt::PUTREG(0x12u, "Main", "XPos", "7", rt::RegSz);
    EXPECT_EQ(rt::GETREG(0x80000000u, "brindleworth\\MAIN", "xpos"), "5");
    EXPECT_EQ(rt::GETREG(0x80000001u, "Main", "XPos"), "6");
    // Nothing was stored under this root key. The same path and name under other roots must not
    // answer for it, so the result is empty.
    EXPECT_EQ(rt::GETREG(0x80000002u, "Main", "XPos"), "");
    // Deleting takes away the entry but not its section, which is why the [HKEY_CURRENT_USER\Main]
    // header still stands, empty, in the text below.
    rt::DELETEREG(0x80000001u, "Main", "XPos");
    EXPECT_EQ(rt::GETREG(0x80000001u, "Main", "XPos"), "");
    EXPECT_EQ(ReadText(rt::RegistryFile()),
              "[HKEY_CLASSES_ROOT\\Brindleworth\\Main]\nXPos=5\n\n[HKEY_CURRENT_USER\\Main]\n\n"
              "[0x00000012\\Main]\nXPos=7\n");
}

}  // namespace
