// The presentation cases on the headless screen, which nearly every other test plays the user on.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include "presentation_cases.h"

#include "runtime/headless/headless_screen.h"
#include "runtime/presentation.h"
#include "runtime/screen.h"

namespace {

using H = rt::HeadlessScreen;

class HeadlessProbe : public presentation::Probe {
public:
    void Show() override { screen_.ShowWindows(); }
    bool Shown(rt::Window& window, int control) override { return H::Visible(window, control); }
    void Tab(rt::Window& window, int step) override { H::Tab(step)(screen_, window); }
    int Focus(rt::Window& window) override { return H::Focused(window); }
    void Enter(rt::Window& window) override { H::Enter()(screen_, window); }
    void Type(rt::Window& window, const std::string& text) override {
        H::SetText(rt::present::FocusedStop(window), text)(screen_, window);
    }

    bool LooksReadOnly(rt::Window& window, int entry) override { return H::LooksReadOnly(window, entry); }
    void Accelerator(rt::Window& window, char letter) override { H::Accelerator(letter)(screen_, window); }
    Note RefusalNote(rt::Window& window, int entry) override {
        const H::ShownNote note = H::RefusalNote(window, entry);
        const rt::present::Area field = H::Place(window, entry);
        return {.shown = !note.text.empty(),
                .below = note.y >= field.y + field.h,
                .inside = note.across.x >= 0 && note.across.x + note.across.w <= H::Frame(window).w,
                .atEntry = note.across.x == field.x};
    }
    void ClickRow(rt::Window& window, int list, int row) override { H::ClickRow(list, row)(screen_, window); }
    void ListKey(rt::Window& window, rt::present::ListKey key) override { H::ListKey(key)(screen_, window); }
    int SelectedRow(rt::Window& window, int list) override { return H::SelectedRow(window, list); }
    rt::present::Area Frame(rt::Window& window) override { return H::Frame(window); }
    rt::present::Area ScreenArea(rt::Window&) override { return H::ScreenArea; }
    bool Appeared(rt::Window& window) override { return screen_.IsShown(window); }
    rt::Window* Active(const std::vector<rt::Window*>&) override { return screen_.Active(); }
    rt::Window* Below(rt::Window& window, const std::vector<rt::Window*>&) override { return screen_.Below(window); }
    // Offered when the user's maximize takes.
    int OffersMaximize(rt::Window& window) override {
        H::Maximize(true)(screen_, window);
        const bool maximized = window.maximized;
        H::Maximize(false)(screen_, window);
        return maximized ? 1 : 0;
    }
    bool DragSize(rt::Window& window, int w, int h) override {
        H::Size(w, h)(screen_, window);
        return true;
    }

private:
    H screen_;
};

TEST(Presentation, TheHeadlessScreenAnswersEveryCase) {
    HeadlessProbe probe;
    for (const std::string& failure : presentation::Run(probe, "headless")) ADD_FAILURE() << failure;
}

// A window of one list, open, asking the query callback with its object.
rt::Window* OpenList(void* query, void* object) {
    static const rt::WindowDef def{.module = "presentation",
                                   .label = "ROWS",
                                   .w = 200,
                                   .h = 100,
                                   .controls = {{.name = "?L", .kind = rt::ControlKind::List, .w = 100, .h = 80}}};
    rt::RegisterWindowDefinition(def);
    rt::Window* w = rt::pwopen("presentation", "ROWS", {});
    rt::OPENwindow(w);
    rt::SetPropV(w, rt::PropListObject, object, 1);
    rt::SetPropV(w, rt::PropListQuery, query, 1);
    return w;
}

// The selection the user and the program see is the same row as the rows come and go: none until
// one is set, kept within the rows the program says it has, and paged a screenful less one row.
TEST(Presentation, AListsSelectionStaysWithinItsRows) {
    static long long rows = 5;  // as the cases' query callback reads it
    H screen;
    rt::Window* w = OpenList(reinterpret_cast<void*>(&presentation::ListCell), &rows);
    auto selected = [w] { return rt::GetPropS(w, rt::PropListSelected, 1); };
    using rt::present::ListKey;
    auto after = [w](ListKey key, int shown) { return rt::present::RowAfterKey(*w, 1, key, shown); };
    EXPECT_EQ(selected(), "0");
    EXPECT_EQ(after(ListKey::Down, 3), 1);
    EXPECT_EQ(after(ListKey::PageDown, 3), 2);
    rt::input::SelectRow(*w, 1, 5);
    EXPECT_EQ(selected(), "5");
    EXPECT_EQ(after(ListKey::PageUp, 3), 3);
    rows = 3;
    EXPECT_EQ(selected(), "3");  // read within the rows at once
    rt::SetPropS(w, rt::PropListRows, "3", 1);
    rows = 6;
    EXPECT_EQ(selected(), "3");  // and kept there once the program has said so
    rows = 0;
    EXPECT_EQ(selected(), "0");
    EXPECT_EQ(rt::present::ListForEnter(*w), 0);
    rt::freewindow(w);
}

// A paged list has rows to the largest row number: every one is reached, and a page or a row
// further at the last stays on it. An answer beyond that number lists up to it.
TEST(Presentation, EveryRowOfALongListIsReached) {
    static std::string count;
    H screen;
    rt::Window* w = OpenList(reinterpret_cast<void*>(
                                 +[](void*, int32_t row, int16_t) { return row == -1 ? count : std::string(); }),
                             nullptr);
    using rt::present::ListKey;
    const int most = std::numeric_limits<int>::max();
    struct Case {
        std::string count;
        int rows;
    } cases[] = {{"1000005", 1000005}, {std::to_string(most), most}, {"3000000000", most}, {"-5", 0}};
    for (const Case& c : cases) {
        count = c.count;
        rt::SetPropS(w, rt::PropListRows, count, 1);
        EXPECT_EQ(rt::present::ListRowCount(*w, 1), c.rows) << c.count;
        H::ListKey(ListKey::End)(screen, *w);
        EXPECT_EQ(H::SelectedRow(*w, 1), c.rows) << c.count;
        H::ListKey(ListKey::PageDown)(screen, *w);
        H::ListKey(ListKey::Down)(screen, *w);
        EXPECT_EQ(H::SelectedRow(*w, 1), c.rows) << c.count;
        if (c.rows == 0) continue;
        H::ListKey(ListKey::PageUp)(screen, *w);
        EXPECT_EQ(H::SelectedRow(*w, 1), c.rows - (H::ListShownRows - 1)) << c.count;
        rt::SetPropS(w, rt::PropListSelected, std::to_string(c.rows), 1);  // the program's own move
        EXPECT_EQ(rt::GetPropS(w, rt::PropListSelected, 1), std::to_string(c.rows)) << c.count;
        H::ListKey(ListKey::Home)(screen, *w);
    }
    rt::freewindow(w);
}

}  // namespace
