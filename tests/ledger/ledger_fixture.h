// Runs the ledger in this process in a fresh data, settings, state and working folder, and reads its
// database beside it as another copy of the program would.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/errors/message_dialog_window.h"
#include "ledger/ledger_program.h"
#include "runtime/headless/headless_screen.h"
#include "runtime/process.h"
#include "tests/framework/records/hooked_screen.h"
#include "tests/sqlite_copy.h"

class LedgerTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/brw-ledger-XXXXXX";
        home_ = ::mkdtemp(pattern);
        ::setenv("XDG_CONFIG_HOME", (home_ + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home_ + "/data").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (home_ + "/state").c_str(), 1);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(home_);
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::permissions(home_ + "/data/brindleworth-ledger", std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(home_, ignored);
    }

    static int RunLedger() {
        if (!rt::sysinit(0, &ledger::Header(), 0)) return -1;
        return rt::sysstart(fw::MainSequence);
    }
    std::string DatabaseFile() const { return home_ + "/data/brindleworth-ledger/ledger.sqlite3"; }
    std::string LogFile() const { return home_ + "/state/brindleworth-ledger/brindleworth-ledger.log"; }
    std::string SettingsFile() const { return home_ + "/config/brindleworth-ledger/brindleworth-ledger.ini"; }

    // One SQL statement on the database from outside the program; the first column of its first
    // row as text.
    std::string Sql(const std::string& sql) const { return testing_sqlite::FirstColumn(DatabaseFile(), sql); }

public:
    int Run() { return RunLedger(); }
    std::string Query(const std::string& sql) const { return Sql(sql); }
    // The message dialog's button with the text, as the user finds it.
    static int DialogButton(const rt::Window& dialog, const std::string& text) {
        for (int n = fw::DialogButtonBase + 1; n <= fw::DialogButtonBase + fw::DialogButtons; ++n) {
            if (rt::HeadlessScreen::Visible(dialog, n) && rt::HeadlessScreen::Text(dialog, n) == text) return n;
        }
        return 0;
    }
    // The user answers the message dialog with the caption by the button with the text.
    static rt::HeadlessScreen::Action AnswerDialog(const std::string& caption, const std::string& button) {
        return [caption, button](rt::HeadlessScreen& screen, rt::Window& w) {
            EXPECT_EQ(w.caption, caption);
            const int control = DialogButton(w, button);
            EXPECT_NE(control, 0) << button << " in " << w.caption;
            rt::HeadlessScreen::Press(control)(screen, w);
        };
    }

protected:
    HookedScreen screen;
    std::string home_;
    std::filesystem::path previous_;
};
