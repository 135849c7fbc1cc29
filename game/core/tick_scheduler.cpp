#include "game/core/tick_scheduler.h"

#include <algorithm>

namespace qx7k {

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
    constexpr int64_t second = std::chrono::nanoseconds(std::chrono::seconds(1)).count();
    const int64_t units =
        std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() * 60 + remainder_;
    int64_t ticks = units / second;
    remainder_ = units % second;
    if (ticks > kMaxOwed) {
        ticks = kMaxOwed;
        remainder_ = 0;
    }
    return static_cast<int>(ticks);
}

ClientSize SnapClientSize(int width, int height) {
    const int w = std::max(width, 0) / 8 * 8;
    const int h = std::min(std::max(height, 0), 2 * w) / 8 * 8;
    return {w, h};
}

} // namespace qx7k
