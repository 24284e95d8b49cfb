// The program under faults of its surroundings: a configuration it may not write, no home, a
// full disk, the log's name taken, the settings file replaced under it. It runs to its end
// every time, and settings that were there stay as they were.
//
// Tests run as root here. Root ignores file permissions, so a child that must meet them becomes
// the user nobody first (hardening::BecomeUser); an ordinary user meets them as it is.
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <sstream>

#include "framework/program/program.h"
#include "runtime/ini_document.h"
#include "tests/hardening/sandbox.h"

namespace {

using H = rt::HeadlessScreen;
using hardening::Outcome;
using hardening::ProgramEnded;
using hardening::Sandbox;
using namespace std::string_literals;

constexpr int Cancelled = ProgramEnded + 2;
constexpr int CannotBecomeUser = 77;

const std::string Settings =
    "; placements from an earlier run\n"
    "[Main]\nMaximize=No\nMinimize=No\nXPos=40\nYPos=30\n\n"
    "[DataWindow]\nMaximize=No\nMinimize=No\nXPos=12\nYPos=14\n\n"
    "[__Dont_Touch_Me__]\nSectors=0\n";

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string Entry(const std::string& file, const std::string& section, const std::string& entry) {
    return rt::ini::Document::Parse(Read(file)).Find(section, entry).value_or("<absent>");
}

std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The user's session: while the main window is open `during` runs and a message is raised with
// logging on; then the window is moved and Cancel ends the program.
std::vector<H::Action> Session(std::function<void()> during = [] {}) {
    return {H::Look([during](rt::Window&) {
                during();
                fw::Errors().SetLogErrors(true);
                fw::Errors().Raise(2);
            }),
            H::Move(300, 200), H::Press(8)};
}

// The program in a child, in the sandbox, after `prepare` (which runs in the child first).
int RunInChild(const Sandbox& sandbox, std::function<bool()> prepare, std::vector<H::Action> script = Session()) {
    return Outcome(hardening::InChild([&] {
        ::setenv("XDG_CONFIG_HOME", sandbox.ConfigHome().c_str(), 1);
        if (::chdir(sandbox.Dir().c_str()) != 0 || !prepare()) return CannotBecomeUser;
        return hardening::RunProgram(script);
    }));
}

class Faults : public ::testing::Test {
protected:
    void SetUp() override { Write(sandbox.SettingsFile(), Settings); }
    Sandbox sandbox;
};

TEST_F(Faults, AnOrdinaryRunSavesThePlacement) {
    // The other tests show that a fault stops this write; here it goes through.
    ASSERT_EQ(RunInChild(sandbox, [] { return true; }), Cancelled);
    EXPECT_NE(Entry(sandbox.SettingsFile(), "Main", "XPos"), "40");
    EXPECT_EQ(Entry(sandbox.SettingsFile(), "DataWindow", "XPos"), "12");
    EXPECT_NE(Read(sandbox.LogFile()).find("Could not get write access"), std::string::npos);
}

TEST_F(Faults, AReadOnlyConfigurationIsLeftAsItWas) {
    sandbox.GiveTo(hardening::Nobody);
    ::chmod(sandbox.SettingsFile().c_str(), 0444);
    ::chmod(sandbox.ConfigDir().c_str(), 0555);
    ::chmod(sandbox.Dir().c_str(), 0555);  // the log cannot be created either
    int outcome = RunInChild(sandbox, [] { return hardening::BecomeUser(hardening::Nobody); });
    ::chmod(sandbox.Dir().c_str(), 0777);
    if (outcome == CannotBecomeUser) GTEST_SKIP() << "cannot run as an unprivileged user";
    EXPECT_EQ(outcome, Cancelled);
    EXPECT_EQ(Read(sandbox.SettingsFile()), Settings);
    EXPECT_EQ(Names(sandbox.ConfigDir()), std::vector<std::string>{"brindleworth.ini"});
    EXPECT_FALSE(std::filesystem::exists(sandbox.LogFile()));
}

TEST_F(Faults, AFullDiskLeavesTheSettingsAndTheLogAsTheyWere) {
    const std::string log(200, 'x');
    Write(sandbox.LogFile(), log + "\n");
    // A file size limit below both files: every write past it fails as on a full disk (the
    // signal that would announce it is ignored, so that the write reports EFBIG instead).
    int outcome = RunInChild(sandbox, [] {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{64, 64};
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    });
    EXPECT_EQ(outcome, Cancelled);
    EXPECT_EQ(Read(sandbox.SettingsFile()), Settings);
    EXPECT_EQ(Read(sandbox.LogFile()), log + "\n");
    // No temporary file of the failed write is left beside the file and its lock.
    EXPECT_EQ(Names(sandbox.ConfigDir()), (std::vector<std::string>{"brindleworth.ini", "brindleworth.ini.lock"}));
}

TEST_F(Faults, ALogNameTakenByADirectoryStopsNothing) {
    std::filesystem::create_directory(sandbox.LogFile());
    EXPECT_EQ(RunInChild(sandbox, [] { return true; }), Cancelled);
    EXPECT_TRUE(std::filesystem::is_directory(sandbox.LogFile()));
    EXPECT_TRUE(std::filesystem::is_empty(sandbox.LogFile()));
    EXPECT_NE(Entry(sandbox.SettingsFile(), "Main", "XPos"), "40");  // the settings were saved as ever
}

// Without HOME and XDG_CONFIG_HOME the user's entry in the password database names the home;
// a user without one keeps the settings in the working directory's .config. Switching to such a
// user needs root.
TEST_F(Faults, WithoutAHomeTheProgramRunsOn) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as a user without a home";
    struct Case {
        uid_t uid;
        std::string settings;  // where the settings land; "" for nowhere
    };
    constexpr uid_t Unlisted = 54321;
    if (::getpwuid(Unlisted)) GTEST_SKIP() << "uid " << Unlisted << " has a password entry here";
    const passwd* nobody = ::getpwuid(hardening::Nobody);
    if (!nobody || std::filesystem::exists(nobody->pw_dir)) GTEST_SKIP() << "nobody has a home here";
    const std::string nobodyHome = nobody->pw_dir;
    for (const Case& c :
         {Case{Unlisted, sandbox.Dir() + "/.config/brindleworth/brindleworth.ini"}, Case{hardening::Nobody, ""}}) {
        sandbox.GiveTo(c.uid);
        auto prepare = [uid = c.uid] {
            ::unsetenv("HOME");
            ::unsetenv("XDG_CONFIG_HOME");
            return hardening::BecomeUser(uid);
        };
        int outcome = Outcome(hardening::InChild([&] {
            if (::chdir(sandbox.Dir().c_str()) != 0 || !prepare()) return CannotBecomeUser;
            return hardening::RunProgram(Session());
        }));
        EXPECT_EQ(outcome, Cancelled) << "uid " << c.uid;
        if (!c.settings.empty()) {
            EXPECT_NE(Entry(c.settings, "Main", "XPos"), "<absent>") << "uid " << c.uid;
        }
        EXPECT_EQ(Read(sandbox.SettingsFile()), Settings) << "uid " << c.uid;
    }
    EXPECT_FALSE(std::filesystem::exists(nobodyHome));
}

// Another program replaces the settings file while the main window is open; the placement saved
// at the close goes into the file as it is then, and every line of that file is kept.
TEST_F(Faults, ASettingsFileReplacedWhileRunningKeepsTheReplacement) {
    struct Case {
        const char* name;
        bool rename;  // a new file renamed over the old one, else the old one rewritten in place
        std::string text;
    };
    const Case cases[] = {
        {"renamed over", true, "[Other]\nKept=yes\n[Main]\nXPos=5\nYPos=6\n"},
        {"rewritten in place", false, "[Other]\nKept=yes\n[Main]\nXPos=5\nYPos=6\n"},
        {"rewritten with junk", false, "\x01\xff[[=\n\0\0=\n[Other]\nKept=yes\n"s},
    };
    for (const Case& c : cases) {
        Write(sandbox.SettingsFile(), Settings);
        const std::string file = sandbox.SettingsFile();
        auto replace = [&] {
            if (c.rename) {
                Write(file + ".new", c.text);
                std::filesystem::rename(file + ".new", file);
            } else {
                Write(file, c.text);
            }
        };
        EXPECT_EQ(RunInChild(
                      sandbox, [] { return true; }, Session(replace)),
                  Cancelled)
            << c.name;
        const std::string after = Read(file);
        EXPECT_EQ(Entry(file, "Other", "Kept"), "yes") << c.name;
        EXPECT_NE(Entry(file, "Main", "XPos"), "5") << c.name;
        EXPECT_NE(Entry(file, "Main", "XPos"), "<absent>") << c.name;
        EXPECT_EQ(Entry(file, "DataWindow", "XPos"), "<absent>") << c.name;  // gone with the old file
        if (!c.rename) {
            EXPECT_EQ(after.substr(0, 9), c.text.substr(0, 9)) << c.name;
        }
    }
}

}  // namespace
