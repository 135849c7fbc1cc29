// The game's own random generator (the library keeps its own): a linear
// congruential generator that cave starts seed so a cave looks the same each time.
#pragma once

#include <cstdint>

namespace qx7k {

class GameRandom {
public:
    void seed(uint32_t value) { state_ = value; }
    uint32_t state() const { return state_; }
    // 0..range-1; 0 when range < 1.
    int32_t next(int32_t range) {
        step();
        return range < 1 ? 0
                         : static_cast<int32_t>(
                               (static_cast<uint64_t>(state_) * static_cast<uint32_t>(range)) >> 32);
    }
    // [0, 1).
    double real() {
        step();
        return static_cast<double>(state_) / 4294967296.0;
    }

private:
    void step() { state_ = state_ * 134775813u + 1u; }
    uint32_t state_ = 0;
};

} // namespace qx7k
