// How many game ticks a pass of the main loop owes: 60 per second from the
// time that passed, the fraction carried to the next pass, at most 8 at once,
// and exactly one after a stall of two seconds or more.
#pragma once

#include <chrono>
#include <cstdint>

namespace qx7k {

class TickScheduler {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int kMaxOwed = 8;
    static constexpr std::chrono::seconds kStall{2};

    // The first pass starts the count and owes nothing.
    int owed(Clock::time_point now);

private:
    bool started_ = false;
    Clock::time_point last_{};
    int64_t remainder_ = 0; // nanoseconds x 60 not yet turned into a tick
};

// The client size a user resize is brought to: the width rounded down to a
// multiple of 8, the height cut to twice the width and rounded down to a
// multiple of 8.
struct ClientSize {
    int width;
    int height;
    bool operator==(const ClientSize&) const = default;
};
ClientSize SnapClientSize(int width, int height);

} // namespace qx7k
