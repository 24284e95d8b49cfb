/*
 * Checks how the window controller carries out record actions: completing an insert, change or
 * delete, saving in place, preparing an update, going on in batch mode, and closing. The tests
 * script the record source's outcomes and the user's message box answers, call an action directly,
 * and compare the handler result, REQUEST, RESPONSE, posted events, focus and logged calls.
 * REQUEST is set before Setup, the record source is attached once the window is open, and an
 * answer is queued before the call that shows its box. The last test instead runs the whole event
 * loop with Execute over a real record file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <unistd.h>

#include "framework/errors/error_manager.h"
#include "framework/window/toolbar_dispatcher.h"
#include "record_doubles.h"
#include "runtime/messagebox.h"
#include "runtime/records.h"

namespace {

using probe::Controller;
using probe::Log;
using rt::HeadlessScreen;

constexpr rt::ButtonCode Yes = rt::ButtonCode::ButtonYes, No = rt::ButtonCode::ButtonNo,
                         Cancel = rt::ButtonCode::ButtonCancel;
// Also serves in one case table as the mark for "no box expected", so it must stay different from
// Yes, No and Cancel.
constexpr rt::ButtonCode NoButton{};  // a box closed without a button

// A set-up record form, its window open, the actions called as the dispatch calls them.
struct RecordForm : ::testing::Test {
    // Declaration order matters: the doubles are built on `log`, and `form` comes last so that it
    // is destroyed first, while the log, relation and error manager it refers to still exist.
    HeadlessScreen screen;
    fw::ErrorContext context;
    fw::ErrorManager errors;
    Log log;
    records::File file{log};
    records::Relation relation{log, file};
    records::Navigator navigator{log};
    std::unique_ptr<Controller> form;

    // Builds a fresh controller for one request. REQUEST has to be set before Setup, because the
    // controller also remembers the request it started with; a test may then change REQUEST and
    // still get behaviour that depends on the original one.
    void Open(fw::Request request) {
        errors.Setup(&context);
        form = std::make_unique<Controller>(log);
        form->REQUEST = request;
        ASSERT_EQ(form->Setup(), fw::HandlerResult::ResultGoOn);
        // The record source is attached only after Setup, so nothing the set-up does reaches the
        // doubles.
        form->PRIMARY = &relation;
        form->ERRORS = &errors;
        form->FIRSTFIELD = probe::AgeEntry;
        form->OKCONTROL = probe::OkButton;
        // A handle far from those the file double counts up from 0, so a test can tell the old
        // snapshot (still 40) from a newly taken one.
        form->SAVED = 40;
        // Drops what Setup logged and posted; the tests compare the whole queue and count entries,
        // so leftovers would be taken for the action's own.
        log.clear();
        form->window->queue.clear();
    }
    // Several tests tear the form down themselves and leave `form` set, so Teardown can run twice
    // on one controller and has to bear that. A test that never calls Open leaves `form` null.
    void TearDown() override {
        if (form) form->Teardown();
    }
    // The events the actions posted, in order.
    std::vector<int> Posted() const {
        // Reads the queue without consuming it and needs an open form. In the expectations below,
        // 513 is what an action posts when the form is to close.
        std::vector<int> events;
        for (const rt::QueuedEvent& e : form->window->queue) events.push_back(rt::EventNumber(e.event));
        return events;
    }
    // The screen keeps its boxes for the whole test, across several Open calls, so callers looping
    // over cases must skip the captions of earlier ones.
    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (const auto& box : screen.Boxes()) captions.push_back(box.caption);
        return captions;
    }
    // Open makes AgeEntry the FIRSTFIELD. Tests that expect the focus not to move there set it to
    // 0 beforehand, so that an old focus cannot pass for a new one.
    bool AtFirstField() const { return form->window->focus == probe::AgeEntry; }
};

// The state table: the outcome of each action for the record source's answers.
TEST_F(RecordForm, ActionsMoveRequestAndResponseAsTheStateTableSays) {
    struct Case {
        const char* name;
        fw::Request request;
        uint8_t matches;  // 0: the record was changed
        // Outcomes handed out one per call, 0 meaning done. When a queue has run out the call
        // succeeds, which the retry tests rely on: with {1}, the first attempt fails and the
        // second goes through.
        std::deque<uint8_t> inserts, updates, deletes;
        bool toolbar;
        fw::HandlerResult result;
        fw::Request requestAfter;
        fw::Response responseAfter;
        std::vector<int> posted;
    };
    // Two pairs are easy to mix up. An unchanged record normally ends with ResponseCancelled, but
    // with ResponseCompleted once a toolbar is attached. A failed insert leaves ResponseNone,
    // while a change that failed for good leaves ResponseCancelled; both are consumed and post
    // nothing, so the form stays open. A declined delete (4) still completes and closes here,
    // whereas the same outcome in PrepareUpdate gives ResponseCancelled.
    const std::vector<Case> cases = {
        {"insert, then close",
         fw::Request::RequestInsert,
         0,
         {0},
         {},
         {},
         false,
         fw::HandlerResult::ResultGoOn,
         fw::Request::RequestInsert,
         fw::Response::ResponseCompleted,
         {513}},
        {"insert failed",
         fw::Request::RequestInsert,
         0,
         {1},
         {},
         {},
         false,
         fw::HandlerResult::ResultConsumed,
         fw::Request::RequestInsert,
         fw::Response::ResponseNone,
         {}},
        {"change written",
         fw::Request::RequestChange,
         0,
         {},
         {0},
         {},
         false,
         fw::HandlerResult::ResultGoOn,
         fw::Request::RequestChange,
         fw::Response::ResponseCompleted,
         {513}},
        {"change without change",
         fw::Request::RequestChange,
         1,
         {},
         {},
         {},
         false,
         fw::HandlerResult::ResultGoOn,
         fw::Request::RequestChange,
         fw::Response::ResponseCancelled,
         {513}},
        {"unchanged with a toolbar",
         fw::Request::RequestChange,
         1,
         {},
         {},
         {},
         true,
         fw::HandlerResult::ResultGoOn,
         fw::Request::RequestChange,
         fw::Response::ResponseCompleted,
         {513}},
        {"change failed for good",
         fw::Request::RequestChange,
         0,
         {},
         {2},
         {},
         false,
         fw::HandlerResult::ResultConsumed,
         fw::Request::RequestChange,
         fw::Response::ResponseCancelled,
         {}},
        {"deleted",
         fw::Request::RequestDelete,
         1,
         {},
         {},
         {0},
         false,
         fw::HandlerResult::ResultGoOn,
         fw::Request::RequestDelete,
         fw::Response::ResponseCompleted,
         {513}},
        {"delete declined",
         fw::Request::RequestDelete,
         1,
         {},
         {},
         {4},
         false,
         fw::HandlerResult::ResultGoOn,
         fw::Request::RequestDelete,
         fw::Response::ResponseCompleted,
         {513}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own log, doubles and controller, so no queued outcome or response
        // carries over. The fixture's `form` stays null in this test.
        Log l;
        records::File f(l);
        records::Relation r(l, f);
        Controller w(l);
        fw::ToolbarDispatcher toolbar;
        int32_t navigation = 0;
        w.REQUEST = c.request;
        ASSERT_EQ(w.Setup(), fw::HandlerResult::ResultGoOn);
        w.PRIMARY = &r;
        w.ERRORS = &errors;
        w.VCRREQUEST = &navigation;
        if (c.toolbar) w.AttachToolbar(toolbar);
        // Emptied after Setup and the toolbar's attachment, because the whole queue is compared
        // below.
        w.window->queue.clear();
        f.matches = c.matches;
        r.inserts = c.inserts;
        r.updates = c.updates;
        r.deletes = c.deletes;
        // The double notes the call and, as `routeCompletion` is true by default, passes it to the
        // base, which picks the insert, change or delete action by REQUEST.
        EXPECT_EQ(w.OnCompleted(), c.result);
        EXPECT_EQ(w.REQUEST, c.requestAfter);
        EXPECT_EQ(w.RESPONSE, c.responseAfter);
        std::vector<int> posted;
        for (const rt::QueuedEvent& e : w.window->queue) posted.push_back(rt::EventNumber(e.event));
        EXPECT_EQ(posted, c.posted);
        // Has to run inside the loop body: `toolbar` is declared after `w` and is therefore
        // destroyed before it.
        w.Teardown();
    }
}

TEST_F(RecordForm, PrepareUpdateSnapshotsAndRunsAnImmediateInsertOrDelete) {
    struct Case {
        fw::Request request;
        fw::DeleteAction deleteAction;
        std::deque<uint8_t> deletes;
        bool primeCancels;
        fw::HandlerResult result;
        fw::Response response;
    };
    // Both insert cases end with ResponseCancelled, since an insert form counts as cancelled until
    // it is completed; only the result tells a refused priming (ResultEndLoop, the form does not
    // open) from a normal one. A delete ends the loop whether it succeeded (0) or was declined
    // (4). Delete action 9 matches neither known action, so the form opens with ResponseNone, as
    // for a change.
    for (const Case& c : {Case{fw::Request::RequestInsert,
                               fw::DeleteAction::DeleteConfirm,
                               {},
                               false,
                               fw::HandlerResult::ResultGoOn,
                               fw::Response::ResponseCancelled},
                          Case{fw::Request::RequestInsert,
                               fw::DeleteAction::DeleteConfirm,
                               {},
                               true,
                               fw::HandlerResult::ResultEndLoop,
                               fw::Response::ResponseCancelled},
                          Case{fw::Request::RequestDelete,
                               fw::DeleteAction::DeleteConfirm,
                               {0},
                               false,
                               fw::HandlerResult::ResultEndLoop,
                               fw::Response::ResponseCompleted},
                          Case{fw::Request::RequestDelete,
                               fw::DeleteAction::DeleteAtOnce,
                               {4},
                               false,
                               fw::HandlerResult::ResultEndLoop,
                               fw::Response::ResponseCancelled},
                          Case{fw::Request::RequestDelete,
                               static_cast<fw::DeleteAction>(9),
                               {},
                               false,
                               fw::HandlerResult::ResultGoOn,
                               fw::Response::ResponseNone},
                          Case{fw::Request::RequestChange,
                               fw::DeleteAction::DeleteConfirm,
                               {},
                               false,
                               fw::HandlerResult::ResultGoOn,
                               fw::Response::ResponseNone}}) {
        SCOPED_TRACE(std::to_string(int(c.request)) + "/" + std::to_string(int(c.deleteAction)));
        // Stands in for a form that fills in a new record and may refuse it: setting RESPONSE to
        // ResponseCancelled in PrimeNewRecord is how the hook tells PrepareUpdate not to open the
        // form.
        struct Priming : Controller {
            bool cancel = false;
            using Controller::Controller;
            void PrimeNewRecord() override {
                log.push_back("PrimeNewRecord");
                if (cancel) RESPONSE = fw::Response::ResponseCancelled;
            }
        };
        Log l;
        records::File f(l);
        records::Relation r(l, f);
        Priming w(l);
        w.cancel = c.primeCancels;
        w.REQUEST = c.request;
        ASSERT_EQ(w.Setup(), fw::HandlerResult::ResultGoOn);
        w.PRIMARY = &r;
        w.DELETEACTION = c.deleteAction;
        r.deletes = c.deletes;
        // Needed for the position checks below: the first entry must be PrepareUpdate's first
        // call, not something Setup logged.
        l.clear();
        EXPECT_EQ(w.PrepareUpdate(), c.result);
        EXPECT_EQ(w.RESPONSE, c.response);
        // The order is the rule: the file is made usable, then the record is prepared for editing,
        // and the snapshot comes last. Values filled in by priming are thus part of the snapshot,
        // and an untouched new record does not count as changed. The snapshot is taken even when
        // the form will not open.
        EXPECT_EQ(l.front(), "file.EnsureUsable(3)");
        EXPECT_EQ(l[1], "PrepareForEdit");
        EXPECT_EQ(l.back(), "file.TakeSnapshot");
        // A new file double counts its snapshots from 0, so 1 means that exactly one was taken and
        // its handle stored.
        EXPECT_EQ(w.SAVED, 1);
        // The argument carries the delete action: 1 when the user is to confirm, 0 for a delete at
        // once. The outcome was not a failure, so there is just one attempt.
        if (c.request == fw::Request::RequestDelete && c.result == fw::HandlerResult::ResultEndLoop) {
            EXPECT_EQ(probe::Count(l, "DeleteCurrent(" +
                                          std::string(c.deleteAction == fw::DeleteAction::DeleteConfirm ? "1" : "0") +
                                          ")"),
                      1);
        }
        w.Teardown();
    }
}

TEST_F(RecordForm, UpdateErrorAsksToRetry) {
    struct Case {
        fw::Request original;
        rt::ButtonCode answer;
        std::vector<int> posted;
        bool atFirstField;
        int updates;
    };
    // Yes tries again: two updates, then the form closes. No gives up without a second attempt,
    // and whether it posts the close event depends on the original request: a form opened for a
    // change gets 513, one opened for an insert gets nothing. Cancel goes back to the first field.
    for (const Case& c :
         {Case{fw::Request::RequestChange, Yes, {513}, false, 2}, Case{fw::Request::RequestChange, No, {513}, false, 1},
          Case{fw::Request::RequestInsert, No, {}, false, 1}, Case{fw::Request::RequestChange, Cancel, {}, true, 1},
          Case{fw::Request::RequestChange, NoButton, {}, true, 1}}) {  // any other answer counts as Cancel
        SCOPED_TRACE(std::to_string(int(c.original)) + "/" + std::to_string(int(c.answer)));
        log.clear();
        Open(c.original);
        // Puts the form in change mode whatever it was opened for, the state an insert form is in
        // after its record has been saved in place.
        form->REQUEST = fw::Request::RequestChange;
        file.matches = 0;
        relation.updates = {1};
        // The box is answered from this queue during DoChange, so the answer has to be there
        // before the call.
        screen.Answer(c.answer);
        form->window->focus = 0;
        // Boxes from earlier cases are still listed, so only the increase by one shows that this
        // case asked exactly once.
        const std::size_t boxes = screen.Boxes().size();
        const fw::HandlerResult result = form->DoChange();
        ASSERT_EQ(screen.Boxes().size(), boxes + 1);
        EXPECT_EQ(screen.Boxes().back().caption, "Record Update Error");
        EXPECT_EQ(screen.Boxes().back().buttons, Yes | No | Cancel);
        EXPECT_EQ(screen.Boxes().back().defaultButton, Cancel);
        EXPECT_EQ(probe::Count(log, "UpdateCurrent(0)"), c.updates);
        EXPECT_EQ(Posted(), c.posted);
        EXPECT_EQ(AtFirstField(), c.atFirstField);
        // No is consumed as well, even when it closes the form: the close comes from the posted
        // event, not from the handler result.
        EXPECT_EQ(result, c.answer == Yes ? fw::HandlerResult::ResultGoOn : fw::HandlerResult::ResultConsumed);
        EXPECT_EQ(form->RESPONSE, c.answer == Yes ? fw::Response::ResponseCompleted : fw::Response::ResponseCancelled);
        form->Teardown();
    }
}

TEST_F(RecordForm, SaveChangeStaysOpenWhateverTheAnswer) {
    for (const rt::ButtonCode answer : {Yes, No, Cancel, NoButton}) {
        SCOPED_TRACE(int(answer));
        Open(fw::Request::RequestChange);
        // Saving in place is a request of its own. OnCompleted carries it out and then has to put
        // the editing request back, otherwise the form would be left in RequestSave.
        form->REQUEST = fw::Request::RequestSave;
        file.matches = 0;
        relation.updates = {1};
        screen.Answer(answer);
        form->window->focus = 0;
        EXPECT_EQ(form->OnCompleted(), fw::HandlerResult::ResultConsumed);
        EXPECT_EQ(form->REQUEST, fw::Request::RequestChange);
        EXPECT_EQ(Posted(), std::vector<int>{});
        EXPECT_EQ(AtFirstField(), answer != Yes && answer != No) << "any answer but Yes and No redisplays";
        // With Yes the failed update is repeated and succeeds, so the saved record becomes the new
        // basis for comparison. With any other answer nothing was written, and the old handle 40
        // must stay so that the edits still count as changes.
        EXPECT_EQ(form->SAVED != 40, answer == Yes) << "a new snapshot only after the save";
        form->Teardown();
    }
}

TEST_F(RecordForm, SaveInsertFirstInsertsThenChanges) {
    Open(fw::Request::RequestInsert);
    // The controller finds the cancel button through its BUTTONS queue, by the response stored
    // with each control, so the button has to be registered there before a save can disable it.
    form->DISABLECANCELBUTTON = 1;
    form->BUTTONS->buffer = {probe::CancelButton, fw::Response::ResponseCancelled};
    form->BUTTONS->Add();

    // A failed insert leaves the form in insert mode, the record not yet in the file.
    relation.inserts = {1};
    form->REQUEST = fw::Request::RequestSave;
    // Tells the save which action it stands for: RequestInsert adds the record, RequestChange
    // updates it. Set by hand here because the action is called directly.
    form->BEFORESAVEREQUEST = fw::Request::RequestInsert;
    EXPECT_EQ(form->OnCompleted(), fw::HandlerResult::ResultConsumed);
    EXPECT_EQ(form->REQUEST, fw::Request::RequestInsert);
    EXPECT_EQ(form->SAVED, 40) << "no new snapshot";
    // Nothing has been stored yet, so cancelling must remain possible.
    EXPECT_TRUE(HeadlessScreen::Enabled(*form->window, probe::CancelButton));

    form->REQUEST = fw::Request::RequestSave;
    // BEFORESAVEREQUEST is still RequestInsert and the queued failure is used up, so this attempt
    // inserts. The form now edits a stored record: REQUEST moves to RequestChange and the cancel
    // button is disabled.
    EXPECT_EQ(form->OnCompleted(), fw::HandlerResult::ResultConsumed);
    EXPECT_EQ(form->REQUEST, fw::Request::RequestChange);
    // The log is not cleared between the two saves, so this counts the failed attempt and the
    // successful one.
    EXPECT_EQ(probe::Count(log, "InsertCurrent"), 2);
    EXPECT_FALSE(HeadlessScreen::Enabled(*form->window, probe::CancelButton));

    // The second save of an unchanged record writes nothing.
    form->REQUEST = fw::Request::RequestSave;
    form->BEFORESAVEREQUEST = fw::Request::RequestChange;
    log.clear();
    EXPECT_EQ(form->OnCompleted(), fw::HandlerResult::ResultConsumed);
    EXPECT_EQ(probe::Only(log, "UpdateCurrent"), Log{});
    EXPECT_EQ(form->REQUEST, fw::Request::RequestChange);
}

TEST_F(RecordForm, DeleteErrorAsksToRetry) {
    struct Case {
        rt::ButtonCode answer;
        uint8_t batch;
        std::vector<int> posted;
        bool atFirstField;
    };
    // Outside batch mode, No gives up and closes. In batch mode the same answer keeps the form
    // open at its first field, as Cancel does, because closing would break off the batch.
    for (const Case& c :
         {Case{Yes, 0, {513}, false}, Case{No, 0, {513}, false}, Case{Cancel, 0, {}, true}, Case{No, 1, {}, true}}) {
        SCOPED_TRACE(std::to_string(int(c.answer)) + "/" + std::to_string(c.batch));
        log.clear();
        Open(fw::Request::RequestDelete);
        form->BATCHPROCESSING = c.batch;
        // One failing outcome: with Yes the second attempt finds the queue empty and succeeds,
        // giving two deletes and ResponseCompleted.
        relation.deletes = {7};
        screen.Answer(c.answer);
        form->window->focus = 0;
        form->DoDelete();
        EXPECT_EQ(screen.Boxes().back().caption, "Record Delete Error");
        EXPECT_EQ(probe::Count(log, "DeleteCurrent(1)"), c.answer == Yes ? 2 : 1);
        EXPECT_EQ(Posted(), c.posted);
        EXPECT_EQ(AtFirstField(), c.atFirstField);
        EXPECT_EQ(form->RESPONSE, c.answer == Yes ? fw::Response::ResponseCompleted : fw::Response::ResponseCancelled);
        form->Teardown();
    }
}

// The delete that PrepareUpdate runs before the form opens asks again as DoDelete does, and a row
// that changed since the user saw it opens the form, on the row as it now stands.
TEST_F(RecordForm, PrepareUpdateAsksAgainWhileTheDeleteFailsAndOpensOnARowThatChanged) {
    // `asked` is the number of error boxes expected. `deletes` must hold exactly as many outcomes
    // as there are attempts, since its size is compared with the number of calls.
    struct Case {
        std::deque<uint8_t> deletes;
        std::vector<rt::ButtonCode> answers;
        fw::HandlerResult result;
        fw::Response response;
        int asked;
    };
    // In the first case outcomes 5, 5 and 0 with two Yes answers make three deletes and two boxes,
    // and end completed. No and Cancel both end the loop after one attempt without opening the
    // form. A changed row asks nothing and returns ResultGoOn, so the form opens with
    // ResponseCancelled as its response until the user completes it.
    for (const Case& c :
         {Case{{5, 5, 0}, {Yes, Yes}, fw::HandlerResult::ResultEndLoop, fw::Response::ResponseCompleted, 2},
          Case{{5}, {No}, fw::HandlerResult::ResultEndLoop, fw::Response::ResponseCancelled, 1},
          Case{{6}, {Cancel}, fw::HandlerResult::ResultEndLoop, fw::Response::ResponseCancelled, 1},
          Case{{static_cast<uint8_t>(fw::DeleteOutcome::DeleteRowChanged)},
               {},
               fw::HandlerResult::ResultGoOn,
               fw::Response::ResponseCancelled,
               0}}) {
        SCOPED_TRACE(c.asked);
        // Taken before Open, so that the captions compared below are those of this case alone.
        const std::size_t before = screen.Boxes().size();
        Open(fw::Request::RequestDelete);
        form->DELETEACTION = fw::DeleteAction::DeleteConfirm;
        relation.deletes = c.deletes;
        for (const rt::ButtonCode answer : c.answers) screen.Answer(answer);
        EXPECT_EQ(form->PrepareUpdate(), c.result);
        EXPECT_EQ(form->RESPONSE, c.response);
        const std::vector<std::string> captions = Captions();
        EXPECT_EQ(std::vector<std::string>(captions.begin() + static_cast<std::ptrdiff_t>(before), captions.end()),
                  std::vector<std::string>(c.asked, "Record Delete Error"));
        EXPECT_EQ(probe::Count(log, "DeleteCurrent(1)"), static_cast<int>(c.deletes.size()));
        form->Teardown();
        // Leaves nothing for the fixture's TearDown to tear down a second time.
        form.reset();
    }
}

TEST_F(RecordForm, BatchDeleteGoesOnWithTheNavigatorOrStaysOnTheRecord) {
    // The delete is declined both times. With a navigator the controller calls ContinueBatch once;
    // without one it keeps the record. The remaining expectations are the same on both paths.
    for (const bool withNavigator : {true, false}) {
        SCOPED_TRACE(withNavigator);
        log.clear();
        Open(fw::Request::RequestDelete);
        form->BATCHPROCESSING = 1;
        if (withNavigator) form->FORMVCR = &navigator;
        relation.deletes = {4};
        EXPECT_EQ(form->OnCompleted(), fw::HandlerResult::ResultConsumed);
        EXPECT_EQ(probe::Count(log, "ContinueBatch"), withNavigator ? 1 : 0);
        // The snapshot must follow the move to another record; taken earlier, it would compare the
        // user's edits with the record just left.
        EXPECT_EQ(log.back(), "file.TakeSnapshot");
        EXPECT_TRUE(AtFirstField());
        EXPECT_EQ(Posted(), std::vector<int>{}) << "batch mode does not close";
        form->Teardown();
    }
}

// In batch mode a completed record hands over to the next one instead of closing the form.
TEST_F(RecordForm, BatchModeGoesOnToTheNextRecord) {
    struct Case {
        const char* name;
        fw::Request request;
        fw::InsertAction insertAction;
        bool navigator;
        fw::HandlerResult result;
        // Expected calls of SetUpNewRecord and of the navigator's ContinueBatch; at most one of
        // the two happens per completed record.
        int setUps, continues;
    };
    // An insert goes on with a new empty record and leaves the navigator alone, whatever its
    // insert action, even one that would close or ask outside batch mode. A change and request 6
    // go on through the navigator. Without one, request 6 has nothing to go on to and returns
    // ResultGoOn.
    for (const Case& c : {Case{"insert, then close", fw::Request::RequestInsert, fw::InsertAction::InsertThenClose,
                               true, fw::HandlerResult::ResultConsumed, 1, 0},
                          Case{"insert, ask another", fw::Request::RequestInsert, fw::InsertAction::InsertAskAnother,
                               true, fw::HandlerResult::ResultConsumed, 1, 0},
                          Case{"insert, no follow-up", fw::Request::RequestInsert, static_cast<fw::InsertAction>(9),
                               false, fw::HandlerResult::ResultConsumed, 1, 0},
                          Case{"change written", fw::Request::RequestChange, fw::InsertAction::InsertThenClose, true,
                               fw::HandlerResult::ResultConsumed, 0, 1},
                          Case{"request 6", fw::Request::Request6, fw::InsertAction::InsertThenClose, true,
                               fw::HandlerResult::ResultConsumed, 0, 1},
                          Case{"request 6 without navigator", fw::Request::Request6, fw::InsertAction::InsertThenClose,
                               false, fw::HandlerResult::ResultGoOn, 0, 0}}) {
        SCOPED_TRACE(c.name);
        log.clear();
        Open(c.request);
        form->BATCHPROCESSING = 1;
        form->INSERTACTION = c.insertAction;
        if (c.navigator) form->FORMVCR = &navigator;
        // Marks the record as changed, so that the change case really has something to write.
        file.matches = 0;
        form->window->focus = 0;
        const std::size_t boxes = screen.Boxes().size();
        EXPECT_EQ(form->OnCompleted(), c.result);
        EXPECT_EQ(probe::Count(log, "file.SetUpNewRecord"), c.setUps);
        EXPECT_EQ(probe::Count(log, "ContinueBatch"), c.continues);
        EXPECT_EQ(screen.Boxes().size(), boxes) << "no question in batch mode";
        EXPECT_EQ(Posted(), std::vector<int>{}) << "batch mode does not close";
        if (c.result == fw::HandlerResult::ResultConsumed) {
            EXPECT_EQ(log.back(), "file.TakeSnapshot");
            EXPECT_TRUE(AtFirstField());
        }
        form->Teardown();
    }
}

// Setting up another record: the further files' snapshots renewed and written back, the
// primary's ended first only after DoInsert; a failed set-up closes the form.
TEST_F(RecordForm, AnotherRecordRenewsTheSnapshotsOrClosesWhenItCannotBeSetUp) {
    // Logs the hook, so the test can see that a record which could not be set up is not primed.
    struct Priming : Controller {
        using Controller::Controller;
        void PrimeNewRecord() override { log.push_back("PrimeNewRecord"); }
    };
    struct Case {
        const char* name;
        bool savedInPlace;  // DoChange's path: an insert form saved in place, now completed
        uint8_t setUpResult;
        bool primaryEnded;
        std::vector<int> posted;
        fw::Response response;
    };
    // The primary's snapshot is ended only on the insert path. When the set-up fails, the response
    // tells what was reached: ResponseNone after a plain insert, but ResponseCompleted for a form
    // whose record had already been saved in place.
    for (const Case& c :
         {Case{"after an insert", false, 0, true, {}, fw::Response::ResponseCancelled},
          Case{"after a save in place", true, 0, false, {}, fw::Response::ResponseCancelled},
          Case{"set-up failed", false, 1, true, {513}, fw::Response::ResponseNone},
          Case{"set-up failed after a save in place", true, 1, false, {513}, fw::Response::ResponseCompleted}}) {
        SCOPED_TRACE(c.name);
        // A log of their own for the further files, so that their calls can be compared as one
        // exact sequence, free of the primary's entries.
        Log further;
        records::File first(further), second(further);
        // Different starting counts make the next handles 21 and 31, which cannot be confused with
        // each other or with the old handles 7 and 8.
        first.snapshots = 20;
        second.snapshots = 30;
        errors.Setup(&context);
        log.clear();
        Priming w(log);
        w.REQUEST = fw::Request::RequestInsert;
        ASSERT_EQ(w.Setup(), fw::HandlerResult::ResultGoOn);
        w.PRIMARY = &relation;
        w.ERRORS = &errors;
        w.FIRSTFIELD = probe::AgeEntry;
        w.INSERTACTION = fw::InsertAction::InsertAnother;
        w.SAVED = 40;
        w.FILES.reset(rt::NEWqueue<fw::UpdateFileEntry>());
        w.FILES->buffer = {&first, 7};
        w.FILES->Add();
        w.FILES->buffer = {&second, 8};
        w.FILES->Add();
        // Empties the queue's buffer, so the controller has to fetch each entry and cannot get by
        // with the one left from the last Add.
        w.FILES->buffer = {};
        // Changed only after Setup: the controller still knows it was opened for an insert, which
        // sends DoChange on to another record.
        if (c.savedInPlace) w.REQUEST = fw::Request::RequestChange;
        file.matches = 0;
        file.setUpResult = c.setUpResult;
        w.window->queue.clear();
        log.clear();

        EXPECT_EQ(w.OnCompleted(), fw::HandlerResult::ResultConsumed);
        // For each file the old snapshot is ended before the new one is taken. The sequence is the
        // same in all four cases, so the further files are renewed even when the primary's new
        // record cannot be set up.
        EXPECT_EQ(further,
                  (Log{"file.EndSnapshot(7,1)", "file.TakeSnapshot", "file.EndSnapshot(8,1)", "file.TakeSnapshot"}));
        // Entries are numbered from 1. Get reloads the buffer from the queue, so the new handle
        // shows up only if the controller stored the entry and did not merely change the buffer.
        w.FILES->Get(1);
        EXPECT_EQ(w.FILES->buffer.UPDATESAVED, 21) << "the new handle written back";
        w.FILES->Get(2);
        EXPECT_EQ(w.FILES->buffer.UPDATESAVED, 31);
        EXPECT_EQ(probe::Count(log, "file.EndSnapshot(40,1)"), c.primaryEnded ? 1 : 0);
        EXPECT_EQ(probe::Count(log, "PrimeNewRecord"), c.setUpResult == 0 ? 1 : 0);
        EXPECT_EQ(w.RESPONSE, c.response);
        std::vector<int> posted;
        for (const rt::QueuedEvent& e : w.window->queue) posted.push_back(rt::EventNumber(e.event));
        EXPECT_EQ(posted, c.posted);
        w.Teardown();
        file.setUpResult = 0;
    }
}

TEST_F(RecordForm, ClosingACancelledInsertAbandonsTheNewRecord) {
    // The record source's answer to AbandonNewRecord: 0 lets the close go ahead, anything else is
    // a refusal. The close request is then consumed and the focus returns to the first field.
    for (const uint8_t abandon : {0, 1}) {
        SCOPED_TRACE(int(abandon));
        log.clear();
        Open(fw::Request::RequestInsert);
        form->RESPONSE = fw::Response::ResponseCancelled;
        form->window->focus = 0;
        relation.abandon = abandon;
        EXPECT_EQ(form->OnCloseRequest(), abandon ? fw::HandlerResult::ResultConsumed : fw::HandlerResult::ResultGoOn);
        EXPECT_EQ(probe::Count(log, "AbandonNewRecord"), 1);
        EXPECT_EQ(AtFirstField(), abandon != 0) << "a record that cannot be abandoned keeps the form open";
        form->Teardown();
    }
}

TEST_F(RecordForm, ClosingAChangedFormFollowsCancelAction) {
    struct Case {
        fw::CancelAction cancelAction;
        rt::ButtonCode answer;  // NoButton: no box expected
        const char* caption;
        fw::HandlerResult result;
        std::vector<int> posted;
    };
    // CancelAction works as a set of flags. Saves | Asks is a behaviour of its own, with a
    // different question from Asks alone.
    constexpr fw::CancelAction Silently = fw::CancelAction::CancelSilently, Saves = fw::CancelAction::CancelSaves,
                               Asks = fw::CancelAction::CancelAsks, SavesAsking = Saves | Asks;
    // The answers mean different things for the two questions. Under "Changes will be lost!", Yes
    // closes and No stays. Under "Save Record", Yes saves, No closes without saving and Cancel
    // stays. Saving consumes the close request and posts event 1 instead, so the form is completed
    // on the normal path.
    for (const Case& c : {Case{Silently, NoButton, "", fw::HandlerResult::ResultGoOn, {}},
                          Case{Saves, NoButton, "", fw::HandlerResult::ResultConsumed, {1}},
                          Case{Asks, No, "Changes will be lost!", fw::HandlerResult::ResultConsumed, {}},
                          Case{Asks, Yes, "Changes will be lost!", fw::HandlerResult::ResultGoOn, {}},
                          Case{SavesAsking, Yes, "Save Record", fw::HandlerResult::ResultConsumed, {1}},
                          Case{SavesAsking, No, "Save Record", fw::HandlerResult::ResultGoOn, {}},
                          Case{SavesAsking, Cancel, "Save Record", fw::HandlerResult::ResultConsumed, {}}}) {
        SCOPED_TRACE(std::to_string(int(c.cancelAction)) + "/" + std::to_string(int(c.answer)));
        Open(fw::Request::RequestChange);
        form->CANCELACTION = c.cancelAction;
        file.matches = 0;
        const std::size_t boxes = screen.Boxes().size();
        // Queued only where a box is expected; an unused answer would be left over for the next
        // case's question.
        if (c.answer != NoButton) screen.Answer(c.answer);
        EXPECT_EQ(form->OnCloseRequest(), c.result);
        EXPECT_EQ(screen.Boxes().size(), boxes + (c.answer != NoButton ? 1 : 0));
        if (c.answer != NoButton) {
            EXPECT_EQ(screen.Boxes().back().caption, c.caption);
        }
        EXPECT_EQ(Posted(), c.posted);
        if (!c.posted.empty()) {
            // The posted event must name the OK control, because the save relies on being handled
            // as if the user had pressed it.
            EXPECT_EQ(form->window->queue.front().field, probe::OkButton) << "saved through the OK control";
        }
        form->Teardown();
    }
}

TEST_F(RecordForm, AnUnchangedOrCompletedFormClosesWithoutAsking) {
    Open(fw::Request::RequestChange);
    file.matches = 1;
    EXPECT_EQ(form->OnCloseRequest(), fw::HandlerResult::ResultGoOn);
    // The record now counts as changed, so only the completed response can explain that the form
    // closes without a question.
    file.matches = 0;
    form->RESPONSE = fw::Response::ResponseCompleted;
    EXPECT_EQ(form->OnCloseRequest(), fw::HandlerResult::ResultGoOn);
    EXPECT_TRUE(screen.Boxes().empty());
}

TEST_F(RecordForm, ASilentErrorManagerAnswersWithTheDefaults) {
    Open(fw::Request::RequestChange);
    // No answers are queued in this test: a silent manager shows no box and returns a default for
    // each message, and the defaults differ, Cancel for one question and Yes for others.
    errors.SetSilent(true);
    file.matches = 0;
    // CANCELACTION still has its default, which asks whether to save. Without a user, the cautious
    // outcome is to keep the form and its changes.
    EXPECT_EQ(form->OnCloseRequest(), fw::HandlerResult::ResultConsumed) << "38 answers Cancel: the form stays open";
    form->CANCELACTION = fw::CancelAction::CancelAsks;
    EXPECT_EQ(form->OnCloseRequest(), fw::HandlerResult::ResultGoOn) << "10 counts as Yes";

    form->REQUEST = fw::Request::RequestInsert;
    form->INSERTACTION = fw::InsertAction::InsertAskAnother;
    EXPECT_EQ(form->OnCompleted(), fw::HandlerResult::ResultConsumed) << "3 counts as Yes: another record";
    EXPECT_EQ(probe::Count(log, "file.SetUpNewRecord"), 1);
    EXPECT_TRUE(screen.Boxes().empty());
}

// One small insert form over a real record file: two records inserted, the third cancelled.
struct FileForm final : fw::FileAccessor, fw::RelationAccessor {
    // Plays both the file and its relation. The constructor stores pointers to its own `data` and
    // to itself, so an instance must not be copied or moved.
    rt::RecordFile data;
    probe::Fields& fields;
    std::string snapshot;
    uint16_t handles = 0;

    // Works on the form's own variables by reference, so the form must outlive it. The record
    // holds just the name, 20 characters like the entry's picture; the age is not stored.
    explicit FileForm(probe::Fields& f, const std::string& name) : fields(f) {
        data.name = name;
        data.recordSize = 20;
        rt::RECORD_CREATE(data);
        rt::RECORD_OPEN(data);
        DATAFILE = &data;
        PRIMARYFILE = this;
    }
    ~FileForm() { rt::RECORD_CLOSE(data); }
    // One snapshot is kept, so the handle is ignored, and a change to the age alone goes
    // unnoticed.
    uint8_t MatchesSnapshot(uint16_t&) override { return fields.name == snapshot; }
    uint8_t SetUpNewRecord() override {  // an empty buffer, the file's as well as the form's
        fields.name.clear();
        data.record.clear();
        data.number = 0;
        return 0;
    }
    void EndSnapshot(uint16_t&, uint8_t) override {}
    uint16_t TakeSnapshot() override {
        snapshot = fields.name;
        // Counts up before returning, so the first handle is 1.
        return ++handles;
    }
    // The constructor does not check whether the file could be opened; a failure shows here as a
    // negative handle.
    uint8_t EnsureUsable(uint8_t) override { return data.handle < 0 ? 1 : 0; }
    uint8_t AbandonNewRecord() override { return 0; }
    fw::DeleteOutcome DeleteCurrent(uint8_t) override { return fw::DeleteOutcome::Deleted; }
    uint8_t PrepareForEdit() override { return 0; }
    // Moves the form's value into the file's record before adding it. ERRORCODE is read straight
    // after the add whose outcome it reports, and any error becomes 1, an insert that failed.
    uint8_t InsertCurrent() override {
        data.record = fields.name;
        rt::RECORD_ADD(data);
        return rt::ERRORCODE() == 0 ? 0 : 1;
    }
    fw::UpdateOutcome UpdateCurrent(uint8_t) override { return fw::UpdateOutcome::Written; }
};

TEST(RecordFormOnAFile, InsertAnotherCycleEndsWithTheLastInsertedRecord) {
    // The process number keeps test runs at the same time from sharing one directory.
    const auto dir = std::filesystem::temp_directory_path() / ("brw_form_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    HeadlessScreen screen;
    fw::ErrorContext context;
    fw::ErrorManager errors;
    errors.Setup(&context);
    Log log;
    struct Form : Controller {
        using Controller::Controller;
        FileForm* source = nullptr;
    } form(log);
    // Declared after `form`, whose fields it refers to, so it is destroyed first and closes its
    // file while they still exist.
    FileForm source(form.fields, (dir / "people.dat").string());
    form.REQUEST = fw::Request::RequestInsert;
    // Setup calls this once the window is open and before it registers alerts, the point at which
    // a real form would attach its record source. PrepareUpdate must run here so that the first
    // snapshot, of an empty name, exists before any typing.
    form.afterOpen = [&](Controller& c) {
        c.PRIMARY = &source;
        c.ERRORS = &errors;
        c.OKCONTROL = probe::OkButton;
        c.FIRSTFIELD = probe::NameEntry;
        c.INSERTACTION = fw::InsertAction::InsertAnother;
        c.PrepareUpdate();
    };
    // Steps for the event loop, played in order once Execute runs. Each OK inserts the typed name,
    // clears the fields and takes a new snapshot. "Edsger" is typed but not saved, so closing
    // compares it with an empty snapshot, finds a change and asks.
    screen.Then(HeadlessScreen::Type(probe::NameEntry, "Ada"));
    screen.Then(HeadlessScreen::Press(probe::OkButton));
    screen.Then(HeadlessScreen::Type(probe::NameEntry, "Grace"));
    screen.Then(HeadlessScreen::Press(probe::OkButton));
    screen.Then(HeadlessScreen::Type(probe::NameEntry, "Edsger"));
    screen.Then(HeadlessScreen::CloseBox());
    screen.Answer(No);  // "Save Record": no, close without saving

    // The last record was cancelled, yet the form reports completion because earlier inserts
    // succeeded.
    EXPECT_EQ(form.Execute(), fw::Response::ResponseCompleted);
    EXPECT_EQ(rt::RECORD_COUNT(source.data), 2u);
    // SetUpNewRecord had emptied the buffer and set the number to 0 after each insert, so "Grace"
    // and 2 can be there only if the controller fetched the record again. Only the five letters
    // are compared, as the record is 20 characters long.
    EXPECT_EQ(source.data.record.substr(0, 5), "Grace") << "the record inserted last, read back";
    EXPECT_EQ(source.data.number, 2u);
    // Exactly one question in the whole run: the two completed inserts went on to another record
    // without asking.
    ASSERT_EQ(screen.Boxes().size(), 1u);
    EXPECT_EQ(screen.Boxes()[0].caption, "Save Record");
    std::filesystem::remove_all(dir);
}

}  // namespace
