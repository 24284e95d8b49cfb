#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/errors/error_module.h"
#include "framework/errors/history_list_handler.h"
#include "framework/errors/message_dialog.h"
#include "framework/errors/message_dialog_window.h"
#include "runtime/headless/headless_screen.h"
#include "runtime/messagebox.h"
#include "runtime/presentation.h"
#include "runtime/quit.h"

namespace {

using rt::HeadlessScreen;

// A copy of the window's state taken while the dialog is open; by the time Execute returns the
// window is closed. 0 in marked means that no button carries the default property.
struct Seen {
    std::string caption, image;
    std::vector<std::pair<int, std::string>> buttons;  // visible buttons, left to right
    int marked = 0, focus = 0;
};

// The module is started and ended around each test, so the prepared dialog window is shared by the
// dialogs of one test.
class MessageDialogTest : public ::testing::Test {
protected:
    void SetUp() override { fw::ErrorModuleProcessStart(); }
    void TearDown() override { fw::ErrorModuleProcessEnd(); }

    // Runs a dialog, looks at it once, then does `then`; the button code it reports.
    rt::ButtonCode Run(const std::string& caption, int32_t icon, rt::ButtonSet buttons, rt::ButtonCode preset,
                       HeadlessScreen::Action then) {
        fw::MessageDialog dialog;
        dialog.PrepareDialog(fw::MessageDialogWindow(), nullptr, caption, icon, buttons, preset, 0);
        // Steps run in the order queued: the look has to precede `then`, which may close the
        // dialog. Both must be queued before Execute, which returns when the dialog is over.
        screen.Then(HeadlessScreen::Look([this](rt::Window& w) {
            // Assigning a whole new Seen clears the buttons and the mark of an earlier Run in the
            // same test.
            seen = Seen{w.caption, HeadlessScreen::Text(w, fw::DialogImage), {}, 0, w.focus};
            // Control numbers fall from left to right, so counting down from 107 collects the
            // buttons in reading order.
            for (int control = 107; control >= 100; --control) {
                if (!HeadlessScreen::Visible(w, control)) continue;
                seen.buttons.emplace_back(control, HeadlessScreen::Text(w, control));
                if (rt::GetPropS(&w, rt::PropDefault, control) == "1") seen.marked = control;
            }
        }));
        screen.Then(then);
        dialog.Execute();
        // Execute leaves the dialog's caption empty and the shared window closed, ready for the
        // next PrepareDialog.
        EXPECT_TRUE(dialog.CAPTION.empty());
        EXPECT_FALSE(fw::MessageDialogWindow()->open);
        return dialog.MSGRVAL;
    }

    HeadlessScreen screen;
    Seen seen;
};

TEST_F(MessageDialogTest, ButtonSetsStandRightAlignedInRisingCodeOrder) {
    using Row = std::vector<std::pair<int, std::string>>;
    struct Case {
        rt::ButtonSet buttons;
        Row expected;
        rt::ButtonCode closed;  // what the close box answers, Ok preset
    } cases[] = {
        {rt::ButtonCode::ButtonYes + rt::ButtonCode::ButtonNo, {{101, "&Yes"}, {100, "&No"}}, rt::ButtonCode::ButtonNo},
        {rt::ButtonCode::ButtonOk + rt::ButtonCode::ButtonHelp,
         {{101, "O&k"}, {100, "&Help"}},
         rt::ButtonCode::ButtonOk},
        {rt::ButtonSet::FromBits(255),
         {{107, "O&k"},
          {106, "&Yes"},
          {105, "&No"},
          {104, "&Abort"},
          {103, "&Retry"},
          {102, "&Ignore"},
          {101, "&Cancel"},
          {100, "&Help"}},
         rt::ButtonCode::ButtonCancel},
        // Bits above 128 are ignored, Cancel among them.
        {rt::ButtonSet::FromBits(0x300 + 0x40 * 0x100) + rt::ButtonCode::ButtonRetry,
         {{100, "&Retry"}},
         rt::ButtonCode::ButtonOk},
        {rt::ButtonSet{}, {}, rt::ButtonCode::ButtonOk},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run("", 0, c.buttons, rt::ButtonCode::ButtonOk, HeadlessScreen::CloseBox()), c.closed)
            << c.buttons.Bits();
        EXPECT_EQ(seen.buttons, c.expected) << c.buttons.Bits();
    }
}

TEST_F(MessageDialogTest, ThePresetIsMarkedFocusedAndAPressReportsItsCode) {
    const rt::ButtonSet set = rt::ButtonCode::ButtonYes + rt::ButtonCode::ButtonNo + rt::ButtonCode::ButtonCancel;
    EXPECT_EQ(Run("Save?", 0, set, rt::ButtonCode::ButtonNo, HeadlessScreen::Press(102)), rt::ButtonCode::ButtonYes);
    EXPECT_EQ(seen.caption, "Save?");
    EXPECT_EQ(seen.buttons, (std::vector<std::pair<int, std::string>>{{102, "&Yes"}, {101, "&No"}, {100, "&Cancel"}}));
    EXPECT_EQ(seen.marked, 101);
    EXPECT_EQ(seen.focus, 101);
    // A preset outside the set marks nothing; closing the window answers Cancel.
    EXPECT_EQ(Run("", 0, set, rt::ButtonCode::ButtonOk, HeadlessScreen::CloseBox()), rt::ButtonCode::ButtonCancel);
    EXPECT_EQ(seen.marked, 0);
    EXPECT_EQ(seen.focus, 0);  // the window is reused: the last dialog's focus is gone too
    EXPECT_EQ(seen.caption, "Error");
}

// However the question is closed without a button, it never confirms: Cancel where it is shown,
// else No, else Ok; an empty set still yields its preset.
TEST_F(MessageDialogTest, ClosingWithoutAButtonGivesTheSafeAnswer) {
    // The close box (Escape on every screen), and the close-every-window shortcut.
    const HeadlessScreen::Action closes[] = {HeadlessScreen::CloseBox(), HeadlessScreen::CloseAll()};
    struct Case {
        rt::ButtonSet buttons;
        rt::ButtonCode preset, closed;
    } cases[] = {
        {rt::ButtonCode::ButtonYes + rt::ButtonCode::ButtonNo, rt::ButtonCode::ButtonYes, rt::ButtonCode::ButtonNo},
        {rt::ButtonCode::ButtonYes + rt::ButtonCode::ButtonNo + rt::ButtonCode::ButtonCancel, rt::ButtonCode::ButtonYes,
         rt::ButtonCode::ButtonCancel},
        {rt::ButtonCode::ButtonOk + rt::ButtonCode::ButtonCancel, rt::ButtonCode::ButtonOk,
         rt::ButtonCode::ButtonCancel},
        {rt::ButtonCode::ButtonOk + rt::ButtonCode::ButtonYes, rt::ButtonCode::ButtonYes, rt::ButtonCode::ButtonOk},
        {rt::ButtonCode::ButtonYes + rt::ButtonCode::ButtonAbort, rt::ButtonCode::ButtonYes,
         rt::ButtonCode{}},  // never Yes
        {rt::ButtonCode::ButtonAbort + rt::ButtonCode::ButtonRetry, rt::ButtonCode::ButtonRetry,
         rt::ButtonCode::ButtonRetry},
        {rt::ButtonSet{}, rt::ButtonCode::ButtonYes, rt::ButtonCode::ButtonYes},
    };
    for (const Case& c : cases) {
        for (const HeadlessScreen::Action& close : closes) {
            EXPECT_EQ(Run("", 0, c.buttons, c.preset, close), c.closed) << c.buttons.Bits();
        }
        // A window that will get no more input (the terminal hung up, the script ran out).
        EXPECT_EQ(Run("", 0, c.buttons, c.preset, HeadlessScreen::Look([](rt::Window&) {})), c.closed);
    }
}

// A quit by signal closes the open question the same way: a child runs it, as a quit is for good.
TEST_F(MessageDialogTest, AQuitAnswersTheQuestionSafely) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            rt::quit::Request();
            std::_Exit(static_cast<int>(Run("", 0, rt::ButtonCode::ButtonYes + rt::ButtonCode::ButtonNo,
                                            rt::ButtonCode::ButtonYes, HeadlessScreen::Look([](rt::Window&) {}))));
        },
        ::testing::ExitedWithCode(static_cast<int>(rt::ButtonCode::ButtonNo)), "");
}

TEST_F(MessageDialogTest, TheImageShowsTheStockIconOrTheNumberGiven) {
    Run("", 0, rt::ButtonCode::ButtonOk, rt::ButtonCode::ButtonOk, HeadlessScreen::Press(100));
    EXPECT_EQ(seen.image, rt::StockIcon4);
    Run("", 7, rt::ButtonCode::ButtonOk, rt::ButtonCode::ButtonOk, HeadlessScreen::Press(100));
    EXPECT_EQ(seen.image, "7");
}

TEST_F(MessageDialogTest, AcceptingAnythingButAShownButtonGoesOn) {
    // Control 102 exists but is hidden and not in the set: the loop goes on to the real press.
    screen.Then(HeadlessScreen::Press(102));
    EXPECT_EQ(Run("", 0, rt::ButtonCode::ButtonYes + rt::ButtonCode::ButtonNo, rt::ButtonCode::ButtonYes,
                  HeadlessScreen::Press(100)),
              rt::ButtonCode::ButtonNo);
    fw::MessageDialog dialog;
    EXPECT_EQ(dialog.ButtonCodeFor(100), rt::ButtonCode{});
}

TEST(HistoryListHandlerTest, AnswersTheListsQueries) {
    fw::HistoryQueue history;
    // Add appends the record held in the queue's buffer, so the fields are set before each call.
    for (auto [text, category] : {std::pair{"first", "QOX"}, std::pair{"second", "APP"}}) {
        history.buffer.TXT = text;
        history.buffer.CATEGORY = category;
        history.Add();
    }
    fw::HistoryListHandler handler;
    handler.Setup(nullptr, nullptr, &history);
    // Set by hand here because no dialog is executed; the test with an open dialog expects Execute
    // to set it.
    handler.LBCOLUMNS = 2;
    // Rows from 1 read the history, column 1 the text and column 2 the category. Row -1 answers
    // the number of records, 2 here and 0 for the empty queue below. Row 0, a row past the end, an
    // unknown negative row or a third column answers an empty string.
    struct Case {
        int32_t row;
        int16_t column;
        const char* answer;
    } cases[] = {{-1, 0, "2"},  {-2, 0, "2"}, {-3, 0, "1"}, {1, 1, "first"}, {1, 2, "QOX"}, {2, 1, "second"},
                 {2, 2, "APP"}, {2, 3, ""},   {0, 1, ""},   {3, 1, ""},      {-4, 1, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(fw::ListQueryCallback(&handler, c.row, c.column), c.answer) << c.row << "," << c.column;
    fw::HistoryQueue empty;
    handler.Setup(nullptr, nullptr, &empty);
    EXPECT_EQ(fw::ListQueryCallback(&handler, -1, 0), "0");
}

// The list shows every record; the newest, the message being reported, stands whole above it and
// is the list's current row. A "|" in a message is a line break above, and a space in its row.
TEST_F(MessageDialogTest, TheListAsksTheHandlerOnceTheWindowIsOpen) {
    fw::HistoryQueue history;
    for (const char* text : {"first", "second|File: entries", "newest|File: entries"}) {
        history.buffer.TXT = text;
        history.buffer.CATEGORY = "QOX";
        history.Add();
    }
    fw::HistoryListHandler handler;
    handler.Setup(fw::MessageDialogWindow(), nullptr, &history);
    fw::MessageDialog dialog;
    dialog.PrepareDialog(fw::MessageDialogWindow(), nullptr, "", 0, rt::ButtonCode::ButtonOk, rt::ButtonCode::ButtonOk,
                         0);
    dialog.HISTORYHANDLER = &handler;
    std::vector<std::vector<std::string>> rows;
    std::string count, message;
    int selected = 0;
    screen.Then(HeadlessScreen::Look([&](rt::Window& w) {
        rows = HeadlessScreen::ListRows(w, fw::DialogList);
        count = rt::GetPropS(&w, rt::PropListRows, fw::DialogList);
        message = HeadlessScreen::Text(w, fw::DialogMessage);
        selected = rt::present::SelectedRow(w, fw::DialogList);
    }));
    dialog.Execute();
    EXPECT_EQ(handler.LBCOLUMNS, 2);
    EXPECT_EQ(count, "3");
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"first", "QOX"},
                                                           {"second File: entries", "QOX"},
                                                           {"newest File: entries", "QOX"}}));
    EXPECT_EQ(message, "newest\nFile: entries");
    EXPECT_EQ(selected, 3);
}

// The prepared window outlives every dialog: once its handler is gone, its list must not call it.
TEST_F(MessageDialogTest, AClosedDialogsListAsksNoHandler) {
    fw::HistoryQueue history;
    fw::HistoryListHandler handler;
    handler.Setup(fw::MessageDialogWindow(), nullptr, &history);
    fw::MessageDialog dialog;
    dialog.PrepareDialog(fw::MessageDialogWindow(), nullptr, "", 0, rt::ButtonCode::ButtonOk, rt::ButtonCode::ButtonOk,
                         0);
    dialog.HISTORYHANDLER = &handler;
    void* registered = nullptr;
    screen.Then(HeadlessScreen::Look(
        [&](rt::Window& w) { registered = rt::GetPropV(&w, rt::PropListObject, fw::DialogList); }));
    dialog.Execute();
    EXPECT_EQ(registered, &handler);
    EXPECT_EQ(rt::GetPropV(fw::MessageDialogWindow(), rt::PropListObject, fw::DialogList), nullptr);
    EXPECT_EQ(rt::GetPropV(fw::MessageDialogWindow(), rt::PropListQuery, fw::DialogList), nullptr);
}

}  // namespace
