/*
 * Turns steady-clock time into the 60-per-second ticks a loop pass owes and the wait until the
 * next one. Only owed advances the shared state, last_ and remainder_; untilNext and wakeDelay
 * just read it, so runLoopPass calls owed first, runs the ticks, then asks for the delay.
 */
#include "game/core/tick_scheduler.h"

#include "game/core/timing.h"

#include <algorithm>

namespace qx7k {
namespace {

constexpr int64_t kSecond = std::chrono::nanoseconds(std::chrono::seconds(1)).count();

} // namespace

int TickScheduler::owed(Clock::time_point now) {
    if (!started_) {
        started_ = true;
        last_ = now;
        return 0;
    }
    const auto elapsed = now - last_;
    last_ = now;
    if (elapsed >= kStall) {
        remainder_ = 0;
        return 1;
    }
    // Example: 25 ms gives 1,500,000,000 units, so one tick with 500,000,000 carried; another 25
    // ms then makes two ticks and carries nothing.
    const int64_t units =
        std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() * kTicksPerSecond + remainder_;
    int64_t ticks = units / kSecond;
    remainder_ = units % kSecond;
    // The ticks beyond eight are dropped along with the fraction, so a slow pass cannot build up a
    // backlog.
    if (ticks > kMaxOwed) {
        ticks = kMaxOwed;
        remainder_ = 0;
    }
    return static_cast<int>(ticks);
}

TickScheduler::Clock::duration TickScheduler::untilNext(Clock::time_point now) const {
    if (!started_)
        return Clock::duration::zero();
    // The first whole nanosecond at which the carried fraction reaches a tick.
    const std::chrono::nanoseconds due((kSecond - remainder_ + kTicksPerSecond - 1) / kTicksPerSecond);
    // With 500,000,000 carried, the next tick is due 8,333,334 ns after the last pass.
    return std::max(Clock::duration::zero(), last_ + due - now);
}

std::chrono::milliseconds TickScheduler::wakeDelay(Clock::time_point now) const {
    return std::chrono::ceil<std::chrono::milliseconds>(untilNext(now));
}

LoopPass runLoopPass(TickScheduler& scheduler, const std::function<TickScheduler::Clock::time_point()>& clock,
                     const std::function<bool()>& tick) {
    const int owed = scheduler.owed(clock());
    int ran = 0;
    while (ran < owed) {
        ++ran;
        if (!tick())
            break;
    }
    return {ran, scheduler.wakeDelay(clock())};
}

ClientSize snapClientSize(int width, int height) {
    // Example: 803 x 2000 becomes 800 x 1600, and a negative size becomes 0.
    const int w = std::max(width, 0) / 8 * 8;
    const int h = std::min(std::max(height, 0), 2 * w) / 8 * 8;
    return {w, h};
}

} // namespace qx7k
