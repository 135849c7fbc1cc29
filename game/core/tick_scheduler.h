// How many game ticks a pass of the main loop owes: 60 per second from the
// time that passed, the fraction carried to the next pass, at most 8 at once,
// and exactly one after a stall of two seconds or more. It also says when the
// next tick falls due, so the loop can sleep until then.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace qx7k {

class TickScheduler {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int kMaxOwed = 8;
    static constexpr std::chrono::seconds kStall{2};

    // The first pass starts the count and owes nothing.
    int owed(Clock::time_point now);
    // How long after `now` the next tick falls due: zero before the first pass
    // and once it is due.
    Clock::duration untilNext(Clock::time_point now) const;
    // untilNext rounded up to whole milliseconds, a timer's unit, so a timer
    // set to it does not wake before the tick is due.
    std::chrono::milliseconds wakeDelay(Clock::time_point now) const;

private:
    bool started_ = false;
    Clock::time_point last_{};
    int64_t remainder_ = 0; // nanoseconds x 60 not yet turned into a tick
};

// One pass of the main loop: the ticks it ran and how long its timer may
// sleep before the next pass.
struct LoopPass {
    int ticks;
    std::chrono::milliseconds sleep;
};

// Runs the ticks owed at clock() through `tick`, which answers false when the
// loop has to stop before the rest. The sleep is read from the clock after the
// ticks, which take time of their own.
LoopPass runLoopPass(TickScheduler& scheduler, const std::function<TickScheduler::Clock::time_point()>& clock,
                     const std::function<bool()>& tick);

// The client size a user resize is brought to: the width rounded down to a
// multiple of 8, the height cut to twice the width and rounded down to a
// multiple of 8.
struct ClientSize {
    int width;
    int height;
    bool operator==(const ClientSize&) const = default;
};
ClientSize snapClientSize(int width, int height);

} // namespace qx7k
