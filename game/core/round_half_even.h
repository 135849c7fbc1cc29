// Rounding to the nearest whole number, halves to even (the default rounding
// mode), as the view and the renderer both round.
#pragma once

#include <cmath>
#include <cstdint>

namespace qx7k {

inline int32_t roundHalfEven(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

} // namespace qx7k
