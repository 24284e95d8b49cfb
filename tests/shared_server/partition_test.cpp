// A cut link to the server: the server in a network namespace of the test's own (run_in_namespace.sh),
// listening on its loopback address, and every packet to or from its port dropped by nftables, so
// that neither end hears of the cut, as when a cable is pulled. The program notices within 15 s,
// both its list's listening connection and a statement on its own, and goes on once the link is
// back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "framework/records/postgres_database.h"
#include "framework/records/server_watch.h"
#include "runtime/headless/headless_screen.h"
#include "tests/framework/records/people_table.h"
#include "tests/shared_server/own_server.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
constexpr int32_t Code = 43;
constexpr const char* Port = "55432";

bool Nft(const std::string& command) { return std::system(("nft " + command).c_str()) == 0; }

TEST(Partition, ACutLinkIsNoticedWithinFifteenSecondsAndTheProgramGoesOnOnceItIsBack) {
    OwnServer server;
    ASSERT_FALSE(server.conninfo.empty()) << "no server: run through ctest, which starts one";
    ASSERT_TRUE(server.Stop());
    ASSERT_TRUE(server.Start(std::string("-c listen_addresses='127.0.0.1' -p ") + Port));
    const std::string tcp = std::string("host=127.0.0.1 port=") + Port + " user=postgres dbname=postgres";
    fw::PostgresDatabase own;
    ASSERT_LE(own.Open(tcp, people::ServerSchema()), fw::OpenOutcome::Created) << own.Problem();
    rt::HeadlessScreen screen;
    static const rt::WindowDef def{.module = "test", .label = "Cut", .caption = "Cut", .w = 100, .h = 40};
    rt::RegisterWindowDefinition(def);
    rt::Window* window = rt::pwopen("test", "Cut", {});
    rt::OPENwindow(window);
    for (rt::QueuedEvent opening; window->queue.Pop(opening);) {
    }
    // The window's loop takes its next event, waiting up to `limit`: true for the watch's.
    auto notified = [&](std::chrono::milliseconds limit) {
        screen.Then([limit](rt::HeadlessScreen& s, rt::Window& w) {
            if (!s.AwaitEvent(w, limit)) rt::POST(&w, rt::Event::EventSelected);  // nothing came
        });
        const bool got = rt::StartEventLoop().event == rt::Event::EventNotify;
        rt::TakeNextEvent(rt::LoopAction::EndLoop);
        return got;
    };
    {
        fw::ServerWatch watch(own, tcp, "people", window, Code);
        ASSERT_TRUE(watch.Watching());

        ASSERT_TRUE(Nft("add table inet brw_cut"));
        ASSERT_TRUE(Nft("'add chain inet brw_cut input { type filter hook input priority 0 ; policy accept ; }'"));
        ASSERT_TRUE(Nft(std::string("add rule inet brw_cut input tcp dport ") + Port + " drop"));
        ASSERT_TRUE(Nft(std::string("add rule inet brw_cut input tcp sport ") + Port + " drop"));
        const Clock::time_point cut = Clock::now();
        // The list's idle connection: its keepalives go unanswered.
        while (watch.Watching() && Clock::now() - cut < 20s) {
            if (notified(1000ms)) watch.Changed();
        }
        const auto listNoticed = Clock::now() - cut;
        EXPECT_FALSE(watch.Watching()) << "the list's connection was not given up";
        EXPECT_LT(listNoticed, 15s);
        // A statement of the program's own: unacknowledged, it is given up too, said as gone.
        const Clock::time_point asked = Clock::now();
        auto count = own.Prepare("SELECT count(*) FROM people");
        EXPECT_EQ(count->Step(), fw::StepResult::Gone) << count->ErrorText();
        EXPECT_LT(Clock::now() - asked, 15s);
        EXPECT_NE(count->ErrorText().find("try again once the server is back"), std::string::npos);
        std::printf("the list noticed the cut in %.1f s, a statement in %.1f s\n",
                    std::chrono::duration<double>(listNoticed).count(),
                    std::chrono::duration<double>(Clock::now() - asked).count());

        ASSERT_TRUE(Nft("delete table inet brw_cut"));
        bool back = false;
        for (int look = 0; look < 10 && !back; ++look) back = notified(2000ms) && watch.Changed();
        EXPECT_TRUE(back) << "the link back was not noticed";
        EXPECT_TRUE(watch.Watching());
        auto again = own.Prepare("SELECT count(*) FROM people");
        EXPECT_EQ(again->Step(), fw::StepResult::Row) << again->ErrorText();
    }
    rt::freewindow(window);
    Nft("delete table inet brw_cut 2>/dev/null");
}

}  // namespace
