/*
 * Checks that a controller saves copies of whole records when a form completes and brings a value
 * back by key, by button or by a direct call. Each HISTORY entry ties a live record to its saved
 * copy, and a control to a field number. StoreFieldHistory copies from live to saved, and
 * RecallField goes the other way for the control it is given. The entries refer to records owned
 * by the tests or the controller, so those records must outlive the use of the queue.
 */
#include <gtest/gtest.h>

#include "framework/window/toolbar_dispatcher.h"
#include "probe.h"

namespace {

using probe::Controller;
using probe::Log;
using rt::HeadlessScreen;

constexpr int32_t RecallKey = 0x248;  // the key a test window offers for recall

// A record of plain values: copied as bytes.
struct Amounts {
    int32_t quantity = 0;
    uint8_t flag = 0;
};
// Gives the type and byte offset of each member, so that code which knows only a raw record can
// reach its fields. A change to the struct has to be made here as well.
const std::vector<rt::FieldDesc> AmountsLayout = {{rt::Binding::Type::Long, offsetof(Amounts, quantity)},
                                                  {rt::Binding::Type::Byte, offsetof(Amounts, flag)}};
// Nothing is copied: the reference points to the caller's object and to the shared layout, so the
// object must outlive each entry that holds it.
rt::RecordRef Ref(Amounts& a) { return {&a, &AmountsLayout, sizeof a}; }

fw::FieldHistoryEntry Entry(rt::RecordRef live, rt::RecordRef saved, int32_t control, int32_t field) {
    fw::FieldHistoryEntry e;
    e.LIVERECORD = live;
    e.SAVEDRECORD = saved;
    e.FIELDCONTROL = control;
    e.FIELDNO = field;
    return e;
}

// Entries A, A, B, A: the second A follows a copy of A and is skipped; the last A follows B.
TEST(FieldHistory, ConsecutiveEntriesOfOneRecordCopyItOnce) {
    Amounts a{5, 1}, b{7, 2};
    // Four separate copies, all starting at 0, show entry by entry what was stored: a quantity
    // that is still 0 afterwards belongs to a skipped entry.
    Amounts savedA1, savedA2, savedB, savedA4;
    fw::WindowController w;
    ASSERT_EQ(w.Setup(), fw::HandlerResult::ResultGoOn);
    // The controller owns the queue from here on, and Teardown releases it.
    w.HISTORY.reset(rt::NEWqueue<fw::FieldHistoryEntry>());
    for (const auto& e : {Entry(Ref(a), Ref(savedA1), 1, 1), Entry(Ref(a), Ref(savedA2), 2, 2),
                          Entry(Ref(b), Ref(savedB), 3, 1), Entry(Ref(a), Ref(savedA4), 4, 1)}) {
        w.HISTORY->buffer = e;
        w.HISTORY->Add();
    }
    w.StoreFieldHistory();
    EXPECT_EQ(savedA1.quantity, 5);
    EXPECT_EQ(savedA2.quantity, 0) << "skipped: the same record was copied just before";
    EXPECT_EQ(savedB.quantity, 7);
    EXPECT_EQ(savedA4.quantity, 5);
    EXPECT_EQ(savedA4.flag, 1);
    w.Teardown();
}

TEST(FieldHistory, WithoutHistoryNothingIsStoredOrRecalled) {
    fw::WindowController w;
    ASSERT_EQ(w.Setup(), fw::HandlerResult::ResultGoOn);
    // Setup makes no history queue, so both calls meet a null HISTORY. They must return without
    // using it and without creating one.
    w.StoreFieldHistory();
    w.RecallField(1);
    EXPECT_EQ(w.HISTORY, nullptr);
    w.Teardown();
}

struct RecallTest : ::testing::Test {
    HeadlessScreen screen;
    Log log;
    Controller window{log};
    probe::Fields saved;

    void SetUp() override {
        window.afterOpen = [this](Controller& c) {
            c.HISTORYKEY = RecallKey;
            c.OKCONTROL = probe::OkButton;
            c.HISTORY.reset(rt::NEWqueue<fw::FieldHistoryEntry>());
            // Binds the name entry to field 1 of the form's record, with the fixture's saved as
            // the copy. RecallField looks the entry up by its control.
            c.HISTORY->buffer = Entry(c.fields.Ref(), saved.Ref(), probe::NameEntry, 1);
            c.HISTORY->Add();
        };
    }
};

TEST_F(RecallTest, TheAlertKeyRecallsWhatTheFormHeldWhenItWasLastCompleted) {
    std::string shownAfterRecall;
    std::string alertKey;
    screen.Then(HeadlessScreen::Look(
        [&](rt::Window& w) { alertKey = rt::GetPropS(&w, rt::PropAlertKey, probe::NameEntry, 255); }));
    screen.Then(HeadlessScreen::Type(probe::NameEntry, "Smith"));
    screen.Then(HeadlessScreen::Press(probe::OkButton));  // completes: the history is stored
    // Typed after the completion, so "Jones" is only in the live record while the copy still holds
    // "Smith". The key pressed below must put "Smith" back in the variable and on the screen.
    screen.Then(HeadlessScreen::Type(probe::NameEntry, "Jones"));
    screen.Then(HeadlessScreen::Focus(probe::NameEntry));
    screen.Then(HeadlessScreen::Key(probe::NameEntry, RecallKey));
    screen.Then(
        HeadlessScreen::Look([&](rt::Window& w) { shownAfterRecall = HeadlessScreen::Text(w, probe::NameEntry); }));
    window.Execute();
    EXPECT_EQ(alertKey, std::to_string(RecallKey));
    EXPECT_EQ(saved.name, "Smith");
    EXPECT_EQ(saved.age, window.fields.age) << "the whole record was saved";
    EXPECT_EQ(window.fields.name, "Smith");
    EXPECT_EQ(shownAfterRecall, "Smith");
    EXPECT_EQ(probe::Count(log, "RecallField(1)@15"), 1);
}

TEST_F(RecallTest, Event15WithoutARecallKeyIsIgnored) {
    // Replaces the fixture's hook, so this window has neither a recall key nor a history.
    window.afterOpen = [](Controller&) {};
    screen.Then(HeadlessScreen::Look([](rt::Window&) {
        // A key code of 0 is the hard case: it would equal a HISTORYKEY left at 0, so comparing
        // the two is not enough and the key has to be checked for being set.
        rt::SETKEYCODE(0);
        rt::POST(rt::Event::EventAlertKey, probe::NameEntry);
    }));
    window.Execute();
    EXPECT_EQ(probe::Only(log, "RecallField"), Log{});
}

TEST_F(RecallTest, TheDittoButtonRecallsOnlyWithAToolbar) {
    for (const bool withToolbar : {false, true}) {
        SCOPED_TRACE(withToolbar);
        Log l;
        Controller w(l);
        probe::Fields kept;
        fw::ToolbarDispatcher toolbar;
        // The copy is filled by hand, so the outcome does not depend on a completion having stored
        // it first.
        kept.name = "Kept";
        w.afterOpen = [&](Controller& c) {
            c.HISTORY.reset(rt::NEWqueue<fw::FieldHistoryEntry>());
            c.HISTORY->buffer = Entry(c.fields.Ref(), kept.Ref(), probe::NameEntry, 1);
            c.HISTORY->Add();
            if (withToolbar) c.AttachToolbar(toolbar);
        };
        HeadlessScreen s;
        int focusAfterPress = 0;
        s.Then(HeadlessScreen::Type(probe::NameEntry, "Typed"));
        s.Then(HeadlessScreen::Press(probe::Ditto));  // the user's press: the focus stays in the entry
        s.Then(HeadlessScreen::Look([&](rt::Window& win) { focusAfterPress = win.focus; }));
        w.Execute();
        // The entry holds "Typed" when the button is pressed. Only the round with a toolbar
        // replaces it by the copy; in the other round the press changes nothing.
        EXPECT_EQ(w.fields.name, withToolbar ? "Kept" : "Typed");
        EXPECT_EQ(focusAfterPress, probe::NameEntry);
        EXPECT_EQ(probe::Count(l, "RecallField(1)@1"), withToolbar ? 1 : 0) << "recalled for the entry, not the button";
    }
}

TEST_F(RecallTest, RecallOfAControlWithoutHistoryChangesNothing) {
    ASSERT_EQ(window.Setup(), fw::HandlerResult::ResultGoOn);
    window.fields.name = "Now";
    window.fields.age = 3;
    // The one history entry is for NameEntry, so the search for AgeEntry finds nothing. The live
    // record must then stay as it is instead of being filled from an entry of another control.
    window.RecallField(probe::AgeEntry);
    EXPECT_EQ(window.fields.name, "Now");
    EXPECT_EQ(window.fields.age, 3);
    window.Teardown();
}

}  // namespace
