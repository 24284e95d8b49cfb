// The ring that holds a window's own events keeps a deque's order through growth, wrap-around and
// events queued in front.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

#include "runtime/event_ring.h"

namespace {

std::vector<int> Contents(const rt::EventRing<int>& ring) { return {ring.begin(), ring.end()}; }

// Each step is checked against a deque doing the same: a fault in growth or in the wrap of the
// positions shows as a different order or a lost event.
TEST(EventRing, KeepsTheOrderOfADequeThroughGrowthAndWrapAround) {
    struct Case {
        const char* name;
        int steps;
        int frontPercent;  // how many pushes go in front
        int popPercent;    // how many steps take the front event
    };
    const Case cases[] = {
        {"back only, growing", 2000, 0, 30},
        {"front and back, growing", 2000, 40, 30},
        {"steady, wrapping many times", 20000, 20, 50},
        {"front only, wrapping below zero", 3000, 100, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(7);
        std::uniform_int_distribution<int> percent(0, 99);
        rt::EventRing<int> ring;
        std::deque<int> model;
        for (int step = 0; step < c.steps; ++step) {
            if (!model.empty() && percent(random) < c.popPercent) {
                int taken = -1;
                ring.pop_front(taken);
                ASSERT_EQ(taken, model.front()) << "step " << step;
                model.pop_front();
            } else if (percent(random) < c.frontPercent) {
                ring.push_front(step);
                model.push_front(step);
            } else {
                ring.push_back(step);
                model.push_back(step);
            }
            ASSERT_EQ(ring.size(), model.size()) << "step " << step;
            if (!model.empty()) {
                ASSERT_EQ(ring.front(), model.front()) << "step " << step;
                ASSERT_EQ(ring.back(), model.back()) << "step " << step;
            }
        }
        EXPECT_EQ(Contents(ring), std::vector<int>(model.begin(), model.end()));
        ring.clear();
        EXPECT_TRUE(ring.empty());
        EXPECT_EQ(ring.begin(), ring.end());
        ring.push_front(1);
        ring.push_back(2);
        EXPECT_EQ(Contents(ring), (std::vector<int>{1, 2})) << "usable again after clear";
    }
}

}  // namespace
