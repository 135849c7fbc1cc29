#include "random.h"

namespace gallmond {
namespace {

uint32_t sharedState = 1;

} // namespace

uint32_t sharedDraw() {
    sharedState = sharedState * 214013u + 2531011u;
    return (sharedState >> 16) & 0x7FFFu;
}

int32_t randomInteger(int32_t n) {
    if (n < 2)
        return 0;
    return static_cast<int32_t>(sharedDraw() % static_cast<uint32_t>(n));
}

float randomFloat(float a, float b) {
    const float r = static_cast<float>(static_cast<double>(sharedDraw()) / 32767.0);
    return static_cast<float>(static_cast<double>(a) + (static_cast<double>(b) - a) * r);
}

void resetSharedRandom() { sharedState = 1; }

uint8_t NextC64Random(C64Random& state) {
    const uint32_t f = state.first;
    const uint32_t s = state.second;
    const uint32_t t = s + ((s & 1u) << 7);
    const uint32_t u = (t & 0xFFu) + (t >> 8) + 0x13u;
    state.second = u & 0xFFu;
    const uint32_t v = (u >> 8) + f + ((f & 1u) << 7);
    state.first = ((v >> 8) + v + ((s >> 1) & 0x7Fu)) & 0xFFu;
    return static_cast<uint8_t>(state.first);
}

uint32_t LcgRandom::below(int32_t n) {
    seed = seed * multiplier + increment;
    const auto product = static_cast<uint64_t>(seed) * static_cast<uint64_t>(static_cast<int64_t>(n));
    return static_cast<uint32_t>(product >> 32);
}

} // namespace gallmond
