/*
 * Reads a decimal integer by building its magnitude in 64 unsigned bits, pinned at 2^63, then
 * giving it a sign; the 32-bit reader clamps the 64-bit result.
 */
#include "numbers.h"

#include "ascii.h"

#include <limits>

namespace gallmond {

int64_t parseInt64(std::string_view text) {
    bool negative;
    std::size_t i = skipSpaceAndSign(text, negative);
    // Accumulate the magnitude, stopping at the saturation point.
    constexpr uint64_t kLimit = uint64_t{1} << 63;
    uint64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const auto digit = static_cast<uint64_t>(text[i] - '0');
        // The test keeps magnitude * 10 + digit at or below 2^63, and once pinned the magnitude
        // stays there for every later digit.
        magnitude = magnitude > (kLimit - digit) / 10 ? kLimit : magnitude * 10 + digit;
    }
    // A magnitude of exactly 2^63 is the int64 minimum when negative, but saturates to the maximum
    // when positive.
    if (negative)
        return magnitude >= kLimit ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude);
    return magnitude >= kLimit ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(magnitude);
}

int32_t parseInt32(std::string_view text) {
    const int64_t value = parseInt64(text);
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

} // namespace gallmond
