#include "game/core/tick_scheduler.h"

#include <gtest/gtest.h>

namespace qx7k {
namespace {

using namespace std::chrono_literals;

TEST(TickScheduler, SixtyTicksPerSecondWithTheFractionCarried) {
    TickScheduler s;
    auto t = TickScheduler::Clock::time_point{} + 100s;
    EXPECT_EQ(s.owed(t), 0);
    int total = 0;
    for (int pass = 0; pass < 1000; ++pass) {
        t += 7ms; // passes of 7 ms: 0.42 ticks each
        total += s.owed(t);
    }
    EXPECT_EQ(total, 420);
}

TEST(TickScheduler, AtMostEightAndOneAfterAStall) {
    TickScheduler s;
    auto t = TickScheduler::Clock::time_point{} + 100s;
    s.owed(t);
    EXPECT_EQ(s.owed(t += 500ms), 8);
    EXPECT_EQ(s.owed(t += 17ms), 1) << "a backlog is cut, not carried";
    EXPECT_EQ(s.owed(t += 3s), 1);
    EXPECT_EQ(s.owed(t += 2s), 1);
    EXPECT_EQ(s.owed(t), 0);
}

TEST(ClientSizeRule, RoundsDownAndLimitsTheHeight) {
    EXPECT_EQ(SnapClientSize(500, 1200), (ClientSize{496, 992}));
    EXPECT_EQ(SnapClientSize(500, 700), (ClientSize{496, 696}));
    EXPECT_EQ(SnapClientSize(648, 480), (ClientSize{648, 480}));
    EXPECT_EQ(SnapClientSize(5, 5), (ClientSize{0, 0}));
}

} // namespace
} // namespace qx7k
