/*
 * Steps the library's generators. SharedRandom advances one 32-bit state per draw and scales that
 * draw into integers or reals, while LcgRandom maps each step onto 0..factor-1, for a positive
 * factor, through a 64-bit product.
 */
#include "random.h"

namespace gallmond {

uint32_t SharedRandom::draw() {
    state = state * 214013u + 2531011u;
    // The draw is bits 16 to 30 of the new state, wrapping modulo 2^32.
    return (state >> 16) & 0x7FFFu;
}

int32_t SharedRandom::integer(int32_t count) {
    if (count < 2)
        return 0;
    return static_cast<int32_t>(draw() % static_cast<uint32_t>(count));
}

float SharedRandom::real(float low, float high) {
    const float r = static_cast<float>(static_cast<double>(draw()) / 32767.0);
    return static_cast<float>(static_cast<double>(low) + (static_cast<double>(high) - low) * r);
}

uint32_t LcgRandom::below(int32_t factor) {
    seed = seed * multiplier + increment;
    const auto product = static_cast<uint64_t>(seed) * static_cast<uint64_t>(static_cast<int64_t>(factor));
    return static_cast<uint32_t>(product >> 32);
}

} // namespace gallmond
