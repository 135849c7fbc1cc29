// Game time: 60 ticks per second.
#pragma once

#include <cstdint>

namespace qx7k {

inline constexpr int kTicksPerSecond = 60;

// max(1, round(ms / (1000 / 60))) with halves to even, computed exactly.
inline int32_t MsToTicks(int64_t ms) {
    if (ms <= 0)
        return 1;
    const int64_t numerator = ms * kTicksPerSecond;
    int64_t quotient = numerator / 1000;
    const int64_t twice = 2 * (numerator % 1000);
    if (twice > 1000 || (twice == 1000 && quotient % 2 == 1))
        ++quotient;
    if (quotient < 1)
        return 1;
    return quotient > INT32_MAX ? INT32_MAX : static_cast<int32_t>(quotient);
}

} // namespace qx7k
