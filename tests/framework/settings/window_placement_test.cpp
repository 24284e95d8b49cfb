// Window placement on the runtime's windows: saved when a window closes, applied when it opens.
#include <gtest/gtest.h>

#include "framework/settings/settings_store.h"
#include "runtime/headless/headless_screen.h"
#include "runtime/settings.h"
#include "tests/runtime/ini_test_support.h"

namespace {

using namespace fw;

// The array is static, so the returned references stay valid for the whole run. Both entries share
// module and geometry and differ in label and resizable; Open picks one by its label. Tests that
// expect nothing to be applied look for this 0, 0, 100, 80.
const rt::WindowDef& Definition(bool resizable) {
    static const rt::WindowDef defs[2] = {
        {.module = "placement", .label = "Fixed", .caption = "Fixed", .x = 0, .y = 0, .w = 100, .h = 80},
        {.module = "placement",
         .label = "Sizable",
         .caption = "Sizable",
         .x = 0,
         .y = 0,
         .w = 100,
         .h = 80,
         .resizable = true},
    };
    return defs[resizable ? 1 : 0];
}

// Keeps the window's state after every change the runtime shows, so a test sees the order of
// the changes and not only where they end.
class RecordingScreen : public rt::HeadlessScreen {
public:
    void Changed(rt::Window& window, int control) override {
        // Notices for a non-zero control are left out, so each row stands for a change to the
        // window itself.
        if (control == 0)
            states.push_back({window.x, window.y, window.w, window.h, window.maximized, window.minimized});
    }
    std::vector<std::vector<int>> states;  // x, y, w, h, maximized, minimized
};

class PlacementTest : public brwtest::TempConfigTest {
protected:
    void SetUp() override {
        TempConfigTest::SetUp();
        rt::RegisterWindowDefinition(Definition(false));
        rt::RegisterWindowDefinition(Definition(true));
        store.Setup("", NvTypeIni, 0);
    }
    void TearDown() override {
        // The fixture owns each window Open returned and frees it here, while screen and store
        // still exist: members are destroyed only after TearDown. A test must not free a window
        // itself, or this loop would free it twice.
        for (rt::Window*& w : windows) rt::freewindow(w);
        TempConfigTest::TearDown();
    }
    // Each call opens a further window from the same definition, so a second call plays the part
    // of the window's next opening, back at the definition's geometry. Earlier windows stay open
    // until TearDown.
    rt::Window* Open(bool resizable) {
        rt::Window* w = rt::pwopen("placement", resizable ? "Sizable" : "Fixed", {});
        rt::OPENwindow(w);
        screen.ShowWindows();  // as when the program waits for input: the user sees where it stands
        windows.push_back(w);
        return w;
    }
    static std::vector<int> Geometry(const rt::Window* w) { return {w->x, w->y, w->w, w->h}; }

    RecordingScreen screen;
    SettingsStore store;
    std::vector<rt::Window*> windows;
};

// Runs once for each storage kind. The inherited store is always on INI, so the test sets up
// stores of its own with the parameter's kind.
class PlacementRunTest : public PlacementTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(PlacementRunTest, APlacementSavedUnderAProcedureComesBackOnANewRun) {
    {
        // This store lives only in the inner block, so what the later one restores can have come
        // only through the storage.
        SettingsStore first;
        first.Setup(GetParam() == NvTypeRegistry ? "Software\\Brindleworth" : "", GetParam(), 0);
        rt::Window* w = Open(true);
        // The four values differ from each other and from the definition, so a swapped or skipped
        // field shows. The negative YPos must keep its sign on the way through text.
        w->x = 30, w->y = -40, w->w = 300, w->h = 200;
        first.SaveWindowPlacement("DataWindow", w);
        first.OnShutdown();
        first.Teardown();
    }
    if (GetParam() == NvTypeIni) {
        // The placement's section comes first because SaveWindowPlacement wrote it before Teardown
        // added the sectors list, which is empty here and so leaves a count of 0.
        EXPECT_EQ(brwtest::ReadText(rt::DefaultIniFile()),
                  "[DataWindow]\nMaximize=No\nMinimize=No\nXPos=30\nYPos=-40\nWidth=300\nHeight=200\n\n"
                  "[__Dont_Touch_Me__]\nSectors=0\n");
    }
    SettingsStore next;
    next.Setup(GetParam() == NvTypeRegistry ? "Software\\Brindleworth" : "", GetParam(), 0);
    rt::Window* w = Open(true);
    next.RestoreWindowPlacement("DataWindow", w);
    // With NvTypeNone nothing was kept, so the window stays where its definition put it.
    const std::vector<int> expected = GetParam() == NvTypeNone ? std::vector<int>{0, 0, 100, 80}
                                                               : std::vector<int>{30, -40, 300, 200};
    EXPECT_EQ(Geometry(w), expected);
    EXPECT_FALSE(w->maximized || w->minimized);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlacementRunTest, ::testing::Values(NvTypeIni, NvTypeRegistry, NvTypeNone),
                         [](const ::testing::TestParamInfo<int32_t>& kind) {
                             // Names the runs by kind; without this function they would be
                             // numbered 0 to 2.
                             return std::string(kind.param == NvTypeIni        ? "Ini"
                                                : kind.param == NvTypeRegistry ? "Registry"
                                                                               : "None");
                         });

TEST_F(PlacementTest, WithoutAStoredStateNothingIsApplied) {
    rt::Window* w = Open(true);
    // 7 is neither the definition's 0 nor the stored 55, so it shows that restoring left the
    // window alone.
    w->x = 7;
    store.RestoreWindowPlacement("Main", w);
    // Neither "maybe" nor an XPos beside it counts as a stored state: the 55 is ignored too.
    store.WriteValue("Main", "Maximize", "maybe");
    store.WriteValue("Main", "XPos", "55");
    store.RestoreWindowPlacement("Main", w);
    EXPECT_EQ(Geometry(w), (std::vector<int>{7, 0, 100, 80}));
}

TEST_F(PlacementTest, AWindowClosedMaximizedKeepsNoPositionAndOpensMaximized) {
    rt::Window* w = Open(true);
    w->x = 10, w->y = 20;
    // Stores a position first, so that the maximized save below has entries to remove and not
    // merely to leave out.
    store.SaveWindowPlacement("Main", w);
    w->maximized = true;
    store.SaveWindowPlacement("Main", w);
    EXPECT_EQ(store.ReadValue("Main", "Maximize"), "Yes");
    EXPECT_EQ(store.ReadValue("Main", "Minimize"), "No");
    // ReadOrUnknown is needed here: ReadValue gives "" for a missing entry and for an empty one
    // alike.
    for (const char* e : {"XPos", "YPos", "Width", "Height"})
        EXPECT_EQ(store.ReadOrUnknown("Main", e), UnknownText) << e;

    rt::Window* again = Open(true);
    store.RestoreWindowPlacement("Main", again);
    EXPECT_TRUE(again->maximized);
    EXPECT_EQ(Geometry(again), (std::vector<int>{0, 0, 100, 80}));  // the unset position is not applied
}

TEST_F(PlacementTest, AWindowNoScreenDrewKeepsThePlacementTheFileHeld) {
    store.WriteValue("Main", "XPos", "40");
    store.WriteValue("Main", "YPos", "30");
    rt::Window* w = Open(false);
    w->drawn = false;  // as a terminal too small for it leaves it
    // Differs from the stored 40 and 30, so a save that wrote anything would show. The absent
    // Maximize entry confirms that the whole save is skipped, not just the position.
    w->x = w->y = 0;
    store.SaveWindowPlacement("Main", w);
    EXPECT_EQ(store.ReadValue("Main", "XPos"), "40");
    EXPECT_EQ(store.ReadValue("Main", "YPos"), "30");
    EXPECT_EQ(store.ReadOrUnknown("Main", "Maximize"), UnknownText);
}

TEST_F(PlacementTest, AWindowClosedMinimizedKeepsNoPosition) {
    rt::Window* w = Open(true);
    w->x = 10, w->minimized = true;
    store.SaveWindowPlacement("Main", w);
    EXPECT_EQ(store.ReadValue("Main", "Minimize"), "Yes");
    EXPECT_EQ(store.ReadOrUnknown("Main", "XPos"), UnknownText);
    // "Yes" read as a number is 0, so the window opens normal, where it opened.
    rt::Window* again = Open(true);
    store.RestoreWindowPlacement("Main", again);
    EXPECT_FALSE(again->minimized);
    EXPECT_EQ(Geometry(again), (std::vector<int>{0, 0, 100, 80}));
}

TEST_F(PlacementTest, AFixedSizeWindowKeepsItsPositionButNeverASize) {
    // Planted so that saving a fixed-size window has to erase sizes already in the file.
    store.WriteValue("Main", "Width", "999");
    store.WriteValue("Main", "Height", "999");
    rt::Window* w = Open(false);
    w->x = 12, w->y = 13;
    store.SaveWindowPlacement("Main", w);
    EXPECT_EQ(store.ReadOrUnknown("Main", "Width"), UnknownText);
    EXPECT_EQ(store.ReadOrUnknown("Main", "Height"), UnknownText);

    // Put back after the save to test the other direction: restoring takes the position 12, 13 but
    // ignores a stored Width of 999.
    store.WriteValue("Main", "Width", "999");
    rt::Window* again = Open(false);
    store.RestoreWindowPlacement("Main", again);
    EXPECT_EQ(Geometry(again), (std::vector<int>{12, 13, 100, 80}));
}

TEST_F(PlacementTest, AMaximizedWindowStoredNormalLeavesMaximizedAndTakesTheStoredPlace) {
    store.WritePlacement("DataWindow", {5, 6, 250, 150, 0, 0, 0});
    rt::Window* w = Open(true);
    w->maximized = true;
    store.RestoreWindowPlacement("DataWindow", w);
    EXPECT_FALSE(w->maximized);
    EXPECT_EQ(Geometry(w), (std::vector<int>{5, 6, 250, 150}));
}

// Compares every intermediate state, since the final one would be the same in a wrong order.
// Opened maximized and stored normal, the first row already has maximized 0, then x, y, w and h
// follow one at a time. Stored maximized, the flag turns 1 only after the height is set. If the
// window is maximized already, it stays so throughout. The repeated last row is a set that alters
// none of the six values but is still reported.
TEST_F(PlacementTest, RestoreLeavesMaximizedBeforeMovingAndEntersItLast) {
    struct Case {
        const char* name;
        bool openedMaximized;
        WindowPlacement stored;
        std::vector<std::vector<int>> states;  // after each property set, in order
    };
    const Case cases[] = {
        {"opened maximized, stored normal",
         true,
         {5, 6, 250, 150, 0, 0, 0},
         {{0, 0, 100, 80, 0, 0},
          {5, 0, 100, 80, 0, 0},
          {5, 6, 100, 80, 0, 0},
          {5, 6, 250, 80, 0, 0},
          {5, 6, 250, 150, 0, 0},
          {5, 6, 250, 150, 0, 0}}},
        {"opened normal, stored maximized",
         false,
         {5, 6, 250, 150, 1, 0, 0},
         {{5, 0, 100, 80, 0, 0},
          {5, 6, 100, 80, 0, 0},
          {5, 6, 250, 80, 0, 0},
          {5, 6, 250, 150, 0, 0},
          {5, 6, 250, 150, 1, 0},
          {5, 6, 250, 150, 1, 0}}},
        {"opened maximized, stored maximized",
         true,
         {5, 6, 250, 150, 1, 0, 0},
         {{5, 0, 100, 80, 1, 0},
          {5, 6, 100, 80, 1, 0},
          {5, 6, 250, 80, 1, 0},
          {5, 6, 250, 150, 1, 0},
          {5, 6, 250, 150, 1, 0}}},
    };
    for (const Case& c : cases) {
        store.WritePlacement("Main", c.stored);
        rt::Window* w = Open(true);
        w->maximized = c.openedMaximized;
        // Drops the rows recorded while opening, so the list begins with the restore's first
        // change.
        screen.states.clear();
        store.RestoreWindowPlacement("Main", w);
        EXPECT_EQ(screen.states, c.states) << c.name;
    }
}

TEST_F(PlacementTest, ReadPlacementReportsWhatItFound) {
    // Each field starts non-zero, so the failed read is seen to clear GOT and leave the other six
    // as they were.
    WindowPlacement p{1, 2, 3, 4, 1, 1, 1};
    store.ReadPlacement("Nowhere", p);
    EXPECT_EQ(p.GOT, 0);
    EXPECT_EQ(std::vector<int>({p.X, p.Y, p.W, p.H, p.MAXIMIZED, p.MINIMIZED}), (std::vector<int>{1, 2, 3, 4, 1, 1}));
    // The last 0 is GOT, which reading sets to 1 whatever was passed here. Because p still holds 1
    // and 3 in X and W, getting UnsetPlacement back shows that missing coordinates are assigned,
    // not skipped.
    store.WritePlacement("Somewhere", {UnsetPlacement, 8, UnsetPlacement, 9, 1, 0, 0});
    store.ReadPlacement("Somewhere", p);
    EXPECT_EQ(std::vector<int>({p.X, p.Y, p.W, p.H, p.MAXIMIZED, p.MINIMIZED, p.GOT}),
              (std::vector<int>{UnsetPlacement, 8, UnsetPlacement, 9, 1, 0, 1}));
}

}  // namespace
