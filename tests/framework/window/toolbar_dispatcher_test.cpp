/*
 * Checks how a toolbar dispatcher picks the target that receives toolbar events, using fake
 * targets that write their calls into one shared log. A test fills the dispatcher's list, may
 * choose a target through SelectTarget, then sends an event and compares the log with the expected
 * calls. SelectTarget(0) asks the targets which of them wants the toolbar, while another id
 * activates the entry that carries it. The log is cleared between steps, so each comparison covers
 * one step.
 */
#include "framework/window/toolbar_dispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/window/window_controller.h"

namespace {

struct Target final : fw::ToolbarTarget {
    std::string name;
    uint8_t wants = 0;
    std::vector<std::string>* log = nullptr;
    // Stays null until the first event arrives; keeps the address, not the number.
    int32_t* lastRequest = nullptr;

    Target(std::string n, uint8_t w, std::vector<std::string>& l) : name(std::move(n)), wants(w), log(&l) {}
    void ShowButtons() override { log->push_back(name + ".ShowButtons"); }
    void Activate() override { log->push_back(name + ".Activate"); }
    uint8_t WantsToolbar() override {
        log->push_back(name + ".WantsToolbar");
        return wants;
    }
    void HandleToolbarEvent(int32_t* request, fw::WindowController&) override {
        lastRequest = request;
        log->push_back(name + ".HandleToolbarEvent");
    }
};

class ToolbarDispatcherTest : public ::testing::Test {
protected:
    std::vector<std::string> log;
    fw::ToolbarDispatcher toolbar;
    fw::WindowController window;

    void SetUp() override { toolbar.Setup(); }
    void TearDown() override { toolbar.Teardown(); }
    // The entry is built in the list's buffer before Add stores it. It holds the target's address,
    // so the target must outlive any call made through the list.
    void Add(int32_t id, Target& target) {
        toolbar.LIST->buffer.ID = id;
        toolbar.LIST->buffer.ITEM = &target;
        toolbar.LIST->Add();
    }
};

TEST_F(ToolbarDispatcherTest, EmptyDispatcherPassesEverythingThrough) {
    int32_t request = 7;
    toolbar.HandleEvent(&request, window);
    toolbar.ShowButtons();
    toolbar.SelectTarget(0);
    toolbar.SelectTarget(3);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(request, 7);
    EXPECT_EQ(toolbar.LIST->Records(), 0u);
}

TEST_F(ToolbarDispatcherTest, AutomaticChoiceTakesTheLastTargetThatWantsTheToolbar) {
    struct Case {
        uint8_t a, b, c;
        const char* current;
    };
    // With 1, 1, 0 both a and b want it and the later one, b, wins; with 0, 0, 0 nobody does and
    // the last entry, c, is current.
    for (const Case& c : {Case{1, 1, 0, "b"}, Case{0, 0, 0, "c"}, Case{1, 0, 0, "a"}, Case{0, 1, 1, "c"}}) {
        SCOPED_TRACE(c.current);
        // Entries of the previous round point to targets that have gone out of scope.
        toolbar.LIST->Free();
        Target a("a", c.a, log), b("b", c.b, log), t("c", c.c, log);
        Add(1, a);
        Add(2, b);
        Add(3, t);
        log.clear();
        toolbar.SelectTarget(0);
        EXPECT_EQ(log, (std::vector<std::string>{"a.WantsToolbar", "b.WantsToolbar", "c.WantsToolbar"}))
            << "every target is asked, none activated";
        log.clear();
        int32_t request = 0;
        toolbar.HandleEvent(&request, window);
        EXPECT_EQ(log, std::vector<std::string>{std::string(c.current) + ".HandleToolbarEvent"});
    }
}

TEST_F(ToolbarDispatcherTest, SelectingByIdActivatesOnlyThatTargetAndMakesItCurrent) {
    Target a("a", 0, log), b("b", 0, log);
    Add(10, a);
    Add(20, b);
    toolbar.SelectTarget(10);
    EXPECT_EQ(log, std::vector<std::string>{"a.Activate"});
    log.clear();
    int32_t request = 0;
    toolbar.HandleEvent(&request, window);
    toolbar.ShowButtons();
    EXPECT_EQ(log, (std::vector<std::string>{"a.HandleToolbarEvent", "a.ShowButtons"}));
    // Compares addresses: the target gets the caller's own variable, so what it writes there
    // reaches the caller.
    EXPECT_EQ(a.lastRequest, &request);
}

TEST_F(ToolbarDispatcherTest, UnknownIdActivatesNothing) {
    Target a("a", 0, log);
    Add(10, a);
    toolbar.SelectTarget(99);
    EXPECT_TRUE(log.empty());
}

TEST_F(ToolbarDispatcherTest, ShowButtonsNeedsACurrentTargetWithAnId) {
    Target a("a", 0, log);
    Add(0, a);
    toolbar.ShowButtons();
    EXPECT_TRUE(log.empty());
}

// Does without the fixture, whose SetUp would create the list before the first null check.
TEST(ToolbarDispatcherLife, TeardownDisposesTheList) {
    fw::ToolbarDispatcher toolbar;
    EXPECT_EQ(toolbar.LIST, nullptr);
    toolbar.Setup();
    ASSERT_NE(toolbar.LIST, nullptr);
    EXPECT_EQ(toolbar.LIST->buffer.ID, 0);
    toolbar.Teardown();
    EXPECT_EQ(toolbar.LIST, nullptr);
    toolbar.SelectTarget(0);  // after tear-down: no effect
}

}  // namespace
