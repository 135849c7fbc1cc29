/*
 * Tests TickScheduler, which turns clock readings into a count of 60 Hz ticks owed, keeping the
 * fraction for later and cutting long backlogs. It also tests runLoopPass, which runs the owed
 * ticks through a callback and returns how many ran and how long to sleep. The tests drive a fake
 * clock made of Clock::time_point values, so each result can be traced exactly. The first owed
 * call only starts the count. Every later call measures from there, and untilNext and wakeDelay
 * report when the next tick falls due.
 */
#include "game/core/tick_scheduler.h"

#include <gtest/gtest.h>

#include <vector>

namespace qx7k {
namespace {

using namespace std::chrono_literals;
using Clock = TickScheduler::Clock;

// 1/60 s rounded up to the nanosecond: the first instant a tick is owed.
constexpr std::chrono::nanoseconds kPeriod{16'666'667};

TEST(TickScheduler, SixtyTicksPerSecondWithTheFractionCarried) {
    TickScheduler s;
    auto t = Clock::time_point{} + 100s;
    EXPECT_EQ(s.owed(t), 0);
    int total = 0;
    for (int pass = 0; pass < 1000; ++pass) {
        // 1000 passes make 7 s, which is exactly 420 ticks, so nothing is lost when the fractions
        // are carried.
        t += 7ms; // passes of 7 ms: 0.42 ticks each
        total += s.owed(t);
    }
    EXPECT_EQ(total, 420);
}

// 500 ms would owe 30 ticks but pays at most 8 (kMaxOwed). The cut ticks are dropped, so the next
// 17 ms owes only 1.
TEST(TickScheduler, AtMostEightAndOneAfterAStall) {
    TickScheduler s;
    auto t = Clock::time_point{} + 100s;
    s.owed(t);
    EXPECT_EQ(s.owed(t += 500ms), 8);
    EXPECT_EQ(s.owed(t += 17ms), 1) << "a backlog is cut, not carried";
    EXPECT_EQ(s.owed(t += 3s), 1);
    EXPECT_EQ(s.owed(t += 2s), 1);
    // A second reading at the same instant owes nothing.
    EXPECT_EQ(s.owed(t), 0);
}

TEST(TickScheduler, TheNextTickIsDueWhenTheCarriedFractionMakesOne) {
    TickScheduler s;
    const auto start = Clock::time_point{} + 100s;
    // Before the count starts, the first pass is due at once.
    EXPECT_EQ(s.untilNext(start), 0ns) << "the first pass is due at once";
    s.owed(start);
    EXPECT_EQ(s.untilNext(start), kPeriod);
    EXPECT_EQ(s.untilNext(start + 10ms), kPeriod - 10ms);
    EXPECT_EQ(s.untilNext(start + 1s), 0ns) << "overdue";

    // 10 ms carry 0.6 of a tick: the rest, 0.4 tick, is due 6.666667 ms later.
    EXPECT_EQ(s.owed(start + 10ms), 0);
    const auto due = start + 10ms + 6'666'667ns;
    EXPECT_EQ(s.untilNext(start + 10ms), 6'666'667ns);
    // A copy probes the instant just before the due time without changing s.
    TickScheduler early = s;
    EXPECT_EQ(early.owed(due - 1ns), 0) << "a nanosecond early";
    EXPECT_EQ(s.owed(due), 1);
    EXPECT_EQ(s.untilNext(due), kPeriod);
    EXPECT_EQ(s.owed(due + 10ms), 0);
    EXPECT_EQ(s.untilNext(due + 10ms), 6'666'667ns);

    // A cut backlog and a stall leave no fraction behind.
    auto t = due;
    // 400 ms is capped, and the time left over over is dropped, so the next tick is a full period
    // away.
    s.owed(t += 400ms);
    EXPECT_EQ(s.untilNext(t), kPeriod);
    s.owed(t += 5ms);
    s.owed(t += 2s);
    EXPECT_EQ(s.untilNext(t), kPeriod);
}

// wakeDelay rounds untilNext up to a whole millisecond, so a timer never fires before the tick is
// due. For example, 11.666668 ms after the start leaves 4.999999 ms, which rounds up to 5.
TEST(TickScheduler, TheTimerWakesOnAWholeMillisecondNotBeforeTheTick) {
    struct Case {
        std::chrono::nanoseconds since;
        std::chrono::milliseconds wake;
    };
    const Case cases[] = {{0ns, 17ms},    {10ms, 7ms}, {11'666'667ns, 5ms}, {11'666'668ns, 5ms}, {16ms, 1ms},
                          {kPeriod, 0ms}, {3s, 0ms}};
    const auto start = Clock::time_point{} + 100s;
    TickScheduler s;
    EXPECT_EQ(s.wakeDelay(start), 0ms);
    s.owed(start);
    for (const Case& c : cases)
        EXPECT_EQ(s.wakeDelay(start + c.since), c.wake) << c.since.count();
}

// The main loop as the window runs it: each pass sleeps as long as it was told.
struct LoopRun {
    // Totals kept over the whole run. lastPass is the clock when the last pass began, which the
    // tests use to work out the expected tick count.
    int passes = 0;
    int ticks = 0;
    std::vector<int> ticksPerPass;
    Clock::time_point lastPass;
};

// Simulates the window loop on a fake clock. Each tick advances the clock by perTick, and each
// pass sleeps for what it is told plus late, until length has passed.
LoopRun runLoopFor(std::chrono::seconds length, std::chrono::milliseconds late = 0ms,
                   std::chrono::nanoseconds perTick = 0ns) {
    TickScheduler s;
    const auto start = Clock::time_point{} + 100s;
    auto now = start;
    LoopRun run;
    while (now < start + length) {
        run.lastPass = now;
        // The clock lambda reads now, and the tick lambda advances now, so the ticks' own run time
        // counts before the sleep is worked out.
        const LoopPass pass = runLoopPass(
            s, [&] { return now; },
            [&] {
                now += perTick;
                return true;
            });
        ++run.passes;
        run.ticks += pass.ticks;
        run.ticksPerPass.push_back(pass.ticks);
        now += pass.sleep + late;
    }
    return run;
}

TEST(LoopPass, WakingWhenToldRunsOneTickAPassAtSixtyASecond) {
    const LoopRun run = runLoopFor(10s);
    // The test's own clock: its time moves only by the ticks and sleeps above.
    const auto simulatedSpan = run.lastPass - (Clock::time_point{} + 100s);
    // Ticks must equal 60 per second of the simulated time up to the last pass.
    EXPECT_EQ(run.ticks, simulatedSpan * 60 / 1s) << "no tick lost or gained";
    ASSERT_EQ(run.ticksPerPass.size(), static_cast<std::size_t>(run.passes));
    EXPECT_EQ(run.ticksPerPass.front(), 0) << "the first pass starts the count";
    for (std::size_t i = 1; i < run.ticksPerPass.size(); ++i)
        ASSERT_EQ(run.ticksPerPass[i], 1) << "pass " << i << ": no empty wake, no frame without a tick";
}

TEST(LoopPass, ALateTimerCatchesUpWithinTheRules) {
    const auto start = Clock::time_point{} + 100s;
    // 4 ms late on every wake: the carried fraction shortens the next sleep.
    const LoopRun late = runLoopFor(10s, 4ms);
    EXPECT_EQ(late.ticks, (late.lastPass - start) * 60 / 1s);
    // Even when each wake is 4 ms late, each pass after the first runs exactly one tick.
    EXPECT_EQ(late.passes, late.ticks + 1);
    // 25 ms late: fewer passes than ticks, some owing two, the rate kept.
    const LoopRun later = runLoopFor(10s, 25ms);
    EXPECT_EQ(later.ticks, (later.lastPass - start) * 60 / 1s);
    // 25 ms late is 1.5 ticks per wake, so many passes run two ticks and the passes stay well
    // below the ticks.
    EXPECT_LT(later.passes, later.ticks * 3 / 4);
    // 200 ms late: each pass owes 12 and runs 8.
    const LoopRun stalled = runLoopFor(2s, 200ms);
    for (std::size_t i = 1; i < stalled.ticksPerPass.size(); ++i)
        ASSERT_EQ(stalled.ticksPerPass[i], TickScheduler::kMaxOwed) << i;
}

// The first pass starts the count and asks for 17 ms. At 17 ms one tick runs for 5 ms. The next
// tick is due at 33.333 ms, which leaves 11.333 ms, rounded up to 12.
TEST(LoopPass, TheSleepCountsFromAfterTheTicks) {
    TickScheduler s;
    auto now = Clock::time_point{} + 100s;
    const auto clock = [&] { return now; };
    const auto slowTick = [&] {
        now += 5ms;
        return true;
    };
    EXPECT_EQ(runLoopPass(s, clock, slowTick).sleep, 17ms);
    now += 17ms;
    const LoopPass one = runLoopPass(s, clock, slowTick);
    EXPECT_EQ(one.ticks, 1);
    EXPECT_EQ(one.sleep, 12ms) << "16.333 ms from the pass, 5 of them ticking";
    // The clock is now at 72 ms, which owes 4.32 ticks in all. Three remain, and at 20 ms each
    // they run past the fifth tick at 83.3 ms, so the sleep is 0.
    now += 50ms;
    const LoopPass three = runLoopPass(s, clock, [&] {
        now += 20ms;
        return true;
    });
    EXPECT_EQ(three.ticks, 3);
    EXPECT_EQ(three.sleep, 0ms) << "the ticks ran past the next one";
}

// 100 ms owes six ticks, but the pass stops at the first tick that returns false.
TEST(LoopPass, ATickThatEndsTheLoopEndsThePass) {
    TickScheduler s;
    auto now = Clock::time_point{} + 100s;
    const auto clock = [&] { return now; };
    int ran = 0;
    const auto stopAfterOne = [&] {
        ++ran;
        return false;
    };
    runLoopPass(s, clock, stopAfterOne);
    now += 100ms;
    EXPECT_EQ(runLoopPass(s, clock, stopAfterOne).ticks, 1);
    EXPECT_EQ(ran, 1);
}

// Both sides are rounded down to a multiple of 8, and the height is capped at twice the width. For
// example, 500 becomes 496, which caps 1200 at 992.
TEST(ClientSizeRule, RoundsDownAndLimitsTheHeight) {
    EXPECT_EQ(snapClientSize(500, 1200), (ClientSize{496, 992}));
    EXPECT_EQ(snapClientSize(500, 700), (ClientSize{496, 696}));
    EXPECT_EQ(snapClientSize(648, 480), (ClientSize{648, 480}));
    EXPECT_EQ(snapClientSize(5, 5), (ClientSize{0, 0}));
}

} // namespace
} // namespace qx7k
