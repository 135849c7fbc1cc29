// The library's random sources, bit for bit: the shared integer generator (the
// amoeba and slime decisions, negative seeds, random-fill objects), the classic
// byte-wise cave generator and the array-fill generator of older-format caves.
#pragma once

#include <cstdint>

namespace gallmond {

// The shared integer generator; a fresh one is in the state the library starts with.
struct SharedRandom {
    uint32_t state = 1;

    // One draw: 0..32767.
    uint32_t draw();
    // 0 when count < 2, without drawing; otherwise one draw modulo count.
    int32_t integer(int32_t count);
    // low + (high - low) * (draw / 32767), each step rounded to single precision as described.
    float real(float low, float high);
};

// The classic cave generator: two seeds that hold bytes after the first step.
struct C64Random {
    uint32_t first = 0;
    uint32_t second = 0;
};
// One step; returns the new first seed (0..255).
inline uint8_t NextC64Random(C64Random& state) {
    const uint32_t f = state.first;
    const uint32_t s = state.second;
    const uint32_t t = s + ((s & 1u) << 7);
    const uint32_t u = (t & 0xFFu) + (t >> 8) + 0x13u;
    state.second = u & 0xFFu;
    const uint32_t v = (u >> 8) + f + ((f & 1u) << 7);
    state.first = ((v >> 8) + v + ((s >> 1) & 0x7Fu)) & 0xFFu;
    return static_cast<uint8_t>(state.first);
}

// The array-fill generator: linear congruential, multiplier 134775813 and
// increment 1, modulo 2^32.
struct LcgRandom {
    uint32_t multiplier = 0;
    uint32_t increment = 0;
    uint32_t seed = 0;

    void start(uint32_t seedValue) {
        multiplier = 134775813u;
        increment = 1u;
        seed = seedValue;
    }
    // Steps once and returns the upper 32 bits of seed * factor.
    uint32_t below(int32_t factor);
};

} // namespace gallmond
