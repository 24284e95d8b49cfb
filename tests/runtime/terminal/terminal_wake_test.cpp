// A window waiting for a key on the terminal screen wakes for an event that another thread hands over.
#include <unistd.h>

#include "../wake_sequence.h"
#include "typed_terminal.h"

TEST_F(TerminalTest, ANotificationFromAnotherThreadEndsTheWaitForAKey) {
    screen->Then("");  // the screen then waits for a key that does not come
    const int typeFd = TypeFd();
    const WakeOutcome outcome = NotifyAWaitingWindow([typeFd] { (void)!write(typeFd, "x", 1); });
    EXPECT_EQ(outcome.opening, (std::vector<int>{rt::EventOpenWindow, rt::EventGainFocus}));
    EXPECT_EQ(outcome.event, rt::EventNotify);
    EXPECT_LT(outcome.waited, std::chrono::seconds(2)) << "the wait went on after the notification";
    EXPECT_NE(outcome.endedLoop, 0);
}
