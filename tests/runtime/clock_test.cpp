/*
 * Checks that day and clock numbers turn into the locale's pictures, that zero, overlong times and
 * an unknown picture give an empty string, and that today's values agree with the C library's
 * local time.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "runtime/clock.h"

namespace {

// In the classic locale (set before the runtime first reads it) the pictures are predictable.
class ClockTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("LC_ALL", "C", 1); }
};

TEST_F(ClockTest, PicturesShowTheLocalesShortDateAndLongTime) {
    EXPECT_EQ(rt::FormatDate(4, "D17"), "01/01/01");      // 1 January 1801
    EXPECT_EQ(rt::FormatDate(81283, "D17"), "07/15/23");  // 15 July 2023
    EXPECT_EQ(rt::FormatTime(1, "T8"), "00:00:00");
    // Times count hundredths of a second from 1 at midnight: 4711000 is 13:05:09 plus 99
    // hundredths, which the picture drops.
    EXPECT_EQ(rt::FormatTime(1 + (13 * 3600 + 5 * 60 + 9) * 100 + 99, "T8"), "13:05:09");
    EXPECT_EQ(rt::FormatDate(81283, "D99"), "");
    EXPECT_EQ(rt::FormatDate(0, "D17"), "");
    EXPECT_EQ(rt::FormatTime(0, "T8"), "");
    EXPECT_EQ(rt::FormatTime(24 * 360000 + 2, "T8"), "");
}

TEST_F(ClockTest, TodayAndClockAreTheLocalDateAndTime) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char expected[32];
    std::strftime(expected, sizeof expected, "%x", &local);
    EXPECT_EQ(rt::FormatDate(rt::TODAY(), "D17"), expected);
    const int32_t clock = rt::CLOCK();
    const int32_t seconds = (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec;
    EXPECT_GE(clock, seconds * 100 + 1);
    // Leaves room for two seconds to pass between the two readings of the clock.
    EXPECT_LE(clock, (seconds + 2) * 100 + 1);
}

}  // namespace
