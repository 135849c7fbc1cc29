// Conversions with the exact meanings the rules use; values that the game or
// the editor can write in place (NaN, out-of-range floats) convert to a defined
// result instead of undefined behaviour.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace gallmond {

// Truncates toward zero and clamps into the range of T; NaN gives 0.
template <typename T> T truncateClamped(double value) {
    if (std::isnan(value))
        return 0;
    constexpr double kLo = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double kHi = static_cast<double>(std::numeric_limits<T>::max());
    if (value <= kLo)
        return std::numeric_limits<T>::min();
    if (value >= kHi)
        return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

} // namespace gallmond
