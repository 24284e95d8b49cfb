/*
 * Checks how a list's format string is cut into columns. One test calls the parser directly, the
 * other goes through a registered window and reads the column count back from its list control.
 */
#include "runtime/list_format.h"

#include <gtest/gtest.h>

#include "runtime/window.h"

using namespace rt;

TEST(ListFormat, ColumnsEndAtTheirPicturesNotAtBorderModifiers) {
    // The modifiers L(2), S(255) and L(1) hold letters and digits too, so taking them for a new
    // width or alignment would give more than two columns.
    auto columns = ParseListFormat("217L(2)|M~Message~S(255)@s255@42L(2)|M~Category~L(1)@s255@");
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0].width, 217);
    EXPECT_EQ(columns[0].header, "Message");
    EXPECT_EQ(columns[0].picture, "s255");
    EXPECT_EQ(columns[1].width, 42);
    EXPECT_EQ(columns[1].align, 'L');
    EXPECT_EQ(columns[1].header, "Category");
    EXPECT_TRUE(ParseListFormat("").empty());
    EXPECT_EQ(ParseListFormat("40R~Unclosed").size(), 1u);  // a last column without a picture
    // The first two signs enclose an empty picture and end one column; the third opens the second
    // column's picture, which nothing closes.
    EXPECT_EQ(ParseListFormat("@@@").size(), 2u);           // an unclosed picture ends the format
}

TEST(ListFormat, TheListReportsItsColumnCount) {
    static const WindowDef def{.module = "lf",
                               .label = "L",
                               .caption = "L",
                               .w = 100,
                               .h = 50,
                               .controls = {{.name = "?LIST",
                                             .kind = ControlKind::List,
                                             .x = 1,
                                             .y = 1,
                                             .w = 90,
                                             .h = 40,
                                             .format = "217L(2)|M~Message~S(255)@s255@42L(2)|M~Category~L(1)@s255@"}}};
    RegisterWindowDefinition(def);
    // OPENwindow is not called, so the count must be there once pwopen has made the window.
    Window* w = pwopen("lf", "L", {});
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(GetPropS(w, PropListColumns, 1), "2");
    freewindow(w);
}
